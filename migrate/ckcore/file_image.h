// A file held in memory as the ordered list of its lines, written back byte for byte.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "migrate/ckcore/file_line.h"
#include "migrate/ckcore/large_memory.h"
#include "migrate/ckcore/status.h"
#include "migrate/ckcore/text_store.h"

namespace Halyard {

/// The line records of an image: a large file has a million of them.
using FileLines = std::vector<FileLine, LargeAllocator<FileLine>>;

/// The file's bytes are read in one piece and kept; each line is a compact record pointing into them.
/// Lines the library writes get their text in the image's added-text storage. The image also remembers
/// which lines changed since they were last marked, so that only those parts are parsed again.
class FileImage {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::int32_t kIdStep = 4;

    FileLines lines;
    std::string path;                       // the file it was read from or last saved to
    std::size_t toolbarSectionLine = npos;  // index of the ***TOOLBARS line
    bool modified = false;
    bool hasMenuGroup = false;
    bool hasToolbarsSection = false;

    /// Reads a file: each line keeps its bytes and line end; lines get ids 4, 8, 12, ...
    /// A file that cannot be opened or read gives E_FAIL with the system's reason (a line of 4 GB or more:
    /// "File too large"); the image is unchanged.
    Status read(const std::string& filePath);
    /// Takes the lines of `content` (as read from a file); std::length_error for a line of 4 GB or more.
    void assign(std::string_view content);
    /// The whole file as it would be written.
    std::string content() const;

    /// A line record holding `text` (placed in this image's storage), with no marks and no id.
    FileLine makeLine(std::string_view text) { return makeLine(text, {}); }
    /// The same for `content` followed by `lineEnd`.
    FileLine makeLine(std::string_view content, std::string_view lineEnd);
    /// Whether a changed line must be marked again.
    enum class Marks { Renew, Keep };
    /// Gives `line` (a record of this image, or one being copied into it) the text `content` followed by
    /// `lineEnd`, placed in this image's storage; its marks and label stay as they are.
    void setText(FileLine& line, std::string_view content, std::string_view lineEnd);
    /// Gives line `index` the text `content` followed by its own line end; the line counts as changed
    /// unless `marks` is Keep (the caller knows the parser reads the new text exactly as the old).
    void setContent(std::size_t index, std::string_view content, Marks marks = Marks::Renew);
    /// Gives line `index` a line end (the prevailing one) when it has none; the line counts as changed.
    void giveLineEnd(std::size_t index);
    /// Sets the label of `line` (a line of this image): `label` itself when it is a part of the line's text,
    /// else the same text where it occurs in the line, else a copy in the added-text storage.
    void setLabel(FileLine& line, std::string_view label) { setLabel(line, label, *store_); }
    /// The same with the copy placed in `store` (this image's, or one it takes over later).
    static void setLabel(FileLine& line, std::string_view label, TextStore& store);
    /// Sets the label of `line` to `label` without its byte at `skip`, a copy in `store`.
    static void setLabelWithout(FileLine& line, std::string_view label, std::size_t skip, TextStore& store);
    /// The storage of the text this image's lines and labels hold beyond the file as read.
    TextStore& textStore() { return *store_; }

    /// Inserts `added` before index `at` (records made by this image); they count as changed.
    void insert(std::size_t at, std::vector<FileLine> added);
    /// Erases lines [begin, end); the lines around the gap count as changed.
    void erase(std::size_t begin, std::size_t end);

    /// A fresh line id.
    std::int32_t newId() {
        nextId_ += kIdStep;
        return nextId_;
    }
    /// Index of the line with `id`, or npos.
    std::size_t indexOf(std::int32_t id) const;
    /// Called after lines were inserted, removed or moved, so that indexOf looks again.
    void linesMoved() { indexValid_ = false; }
    /// The line end most lines of the file use ("\r\n" or "\n"), for lines the library writes.
    std::string_view prevailingLineEnd() const;

    /// The runs of lines [begin, end) changed since the lines were last marked, in order, not overlapping.
    const std::vector<std::pair<std::size_t, std::size_t>>& changedRanges() const { return changed_; }
    /// Marks every line as marked again (after a parse).
    void clearChanged() { changed_.clear(); }
    /// Records that lines [begin, end) changed (an empty range: the lines around `begin`).
    void noteChanged(std::size_t begin, std::size_t end);

  private:
    /// Takes the file's bytes as the image's lines; false (the image unchanged) when a line is longer than
    /// a line record can hold.
    bool adopt(ByteBlock bytes, std::size_t size);

    std::shared_ptr<TextStore> store_ = std::make_shared<TextStore>();
    std::int32_t nextId_ = 0;
    mutable std::vector<std::uint32_t> index_;  // line index + 1 by id / kIdStep; 0: not known
    mutable bool indexValid_ = false;
    std::vector<std::pair<std::size_t, std::size_t>> changed_;
};

}  // namespace Halyard
