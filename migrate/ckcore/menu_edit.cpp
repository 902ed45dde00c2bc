// Line-level changes of a file image.
#include "migrate/ckcore/menu_edit.h"

#include <algorithm>

#include "migrate/ckcore/label_markers.h"
#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {
namespace {

// Used before anything is appended, so that the old last line and the first new one do not run
// together. An empty image has no line to end.
void giveLastLineAnEnd(FileImage& image) {
    if (!image.lines.empty()) image.giveLineEnd(image.lines.size() - 1);
}

}  // namespace

// The prevailing line end of `to` is taken once, before the loop. Each copy has its text and label
// set again through `to` and gets an id from `to`, so its id never clashes with a line already
// there. The copies are returned, not inserted. Requires begin <= end <= from.lines.size().
std::vector<FileLine> copyLines(const FileImage& from, std::size_t begin, std::size_t end, FileImage& to) {
    std::string_view lineEnd = to.prevailingLineEnd();
    std::vector<FileLine> copies(from.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                 from.lines.begin() + static_cast<std::ptrdiff_t>(end));
    for (auto& line : copies) {
        to.setText(line, line.content(), lineEnd);
        to.setLabel(line, line.label());
        line.lineId = to.newId();
    }
    return copies;
}

std::size_t insertLines(FileImage& image, std::size_t at, std::vector<FileLine> lines) {
    // Only a non-empty append needs this. Example: a file whose last line is `^C^Cline+` with no
    // line end first gets that end, then an empty line. `at` is then taken again, so the new lines
    // go after the empty line.
    if (!lines.empty() && at == image.lines.size()) {
        giveLastLineAnEnd(image);
        if (!image.lines.empty() && image.lines.back().content().ends_with('+')) {
            FileLine end = image.makeLine(image.prevailingLineEnd());
            end.lineId = image.newId();
            image.insert(image.lines.size(), {end});
        }
        at = image.lines.size();
    }
    return insertPlainLines(image, at, std::move(lines));
}

std::size_t insertPlainLines(FileImage& image, std::size_t at, std::vector<FileLine> lines) {
    // With nothing to insert, even the last line's end is left as it is.
    if (lines.empty()) return at;
    if (at == image.lines.size()) giveLastLineAnEnd(image);
    image.insert(at, std::move(lines));
    return at;
}

void eraseLines(FileImage& image, std::size_t begin, std::size_t end) {
    image.erase(begin, end);
}

std::size_t appendLine(FileImage& image, std::string_view content) {
    FileLine line = image.makeLine(content, image.prevailingLineEnd());
    line.lineId = image.newId();
    insertLines(image, image.lines.size(), {line});
    // The new line is last even when insertLines first added an empty line to close a continued
    // macro.
    return image.lines.size() - 1;
}

void renumberHeader(FileImage& image, std::size_t index, int number) {
    // A line the parser read as a pop-up header reads as one with any number: its marks and the parser's
    // state after it stay as they are.
    bool wasHeader = image.lines[index].lineKind == tok::PopSection;
    image.setContent(index, "***POP" + std::to_string(number),
                     wasHeader ? FileImage::Marks::Keep : FileImage::Marks::Renew);
}

void rebalanceMenuAt(FileImage& image, std::size_t header, std::int32_t lastItemBefore, LeadBytes leadBytes) {
    auto menu = menuHolding(image, header);
    // menuHolding walks back to the nearest pop-up header. Comparing headers makes this do nothing
    // when `header` is an item or lies in another section.
    if (menu && menu->header == header) rebalanceMenu(image, *menu, lastItemBefore, leadBytes);
}

void rebalanceMenu(FileImage& image, const PopupMenu& menu, std::int32_t lastItemBefore,
                   LeadBytes leadBytes) {
    std::vector<std::size_t> items = menuItems(image, menu);
    for (std::size_t k = 1; k < items.size(); ++k) {  // the title never carries markers
        FileLine& line = image.lines[items[k]];
        bool last = k + 1 == items.size();
        if (last && line.lineId == lastItemBefore) continue;
        // The last item is measured against depth 2. Example: a depth-3 item that opens no group,
        // followed by depth 2, needs 1 `<-`. A depth-2 item opening a group (2 + 1) followed by
        // depth 3 needs 0. A last item at depth 3 needs 1. The max keeps the count at 0 when the
        // next item is deeper.
        int nextDepth = last ? 2 : image.lines[items[k + 1]].depth;
        int needed = std::max(0, line.depth + (line.opensGroup ? 1 : 0) - nextDepth);
        auto markers = findLabelMarkers(line.content(), leadBytes);
        // Lines whose markers cannot be found are left untouched, as are lines whose count is
        // already right.
        if (!markers || markers->endHierCount == needed) continue;
        image.setContent(items[k], withEndHierCount(line.content(), *markers, needed));
    }
}

}  // namespace Halyard
