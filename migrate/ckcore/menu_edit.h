// Changing the lines of a file image: inserting copies, erasing, rewriting headers and `<-` markers.
// Every change marks the image modified; lines not named by a change keep their bytes.
#pragma once

#include <string>
#include <vector>

#include "migrate/ckcore/code_page.h"
#include "migrate/ckcore/file_image.h"
#include "migrate/ckcore/menu_outline.h"

namespace Halyard {

/// Copies of lines [begin, end) of `from` for insertion into `to`: fresh ids of `to`, each line ending in
/// `to`'s prevailing line end; marks are copied too (the depths of items are then changed as needed).
std::vector<FileLine> copyLines(const FileImage& from, std::size_t begin, std::size_t end, FileImage& to);
/// Inserts `lines` before index `at`. Appending after a last line without a line end first gives it one,
/// so that no two lines run together; after a last line that continues a macro (ending in `+`) an empty
/// line ends the macro first, so that the new lines are not read as part of it.
/// Returns where the lines went.
std::size_t insertLines(FileImage& image, std::size_t at, std::vector<FileLine> lines);
/// The same for files whose lines never continue (alias files): only a last line without a line end is
/// given one.
std::size_t insertPlainLines(FileImage& image, std::size_t at, std::vector<FileLine> lines);
void eraseLines(FileImage& image, std::size_t begin, std::size_t end);
/// Appends a line holding `content` and the file's prevailing line end; returns its index.
std::size_t appendLine(FileImage& image, std::string_view content);
/// Rewrites a pop-up header line as "***POP<n>", keeping its line end.
void renumberHeader(FileImage& image, std::size_t index, int number);

/// Gives the items of `menu` the `<-` markers that lead from each item's depth (FileLine::depth, which a
/// change sets for the lines it placed) to the next one's. Items whose count is already right keep their
/// bytes. The last item is rewritten only when it is not `lastItemBefore` (the id of the last item before
/// the change), so that a file's own ending of a menu stays as it was.
void rebalanceMenu(FileImage& image, const PopupMenu& menu, std::int32_t lastItemBefore, LeadBytes leadBytes);

/// The same for the pop-up menu whose header is line `header`; nothing when that line opens none.
void rebalanceMenuAt(FileImage& image, std::size_t header, std::int32_t lastItemBefore, LeadBytes leadBytes);

}  // namespace Halyard
