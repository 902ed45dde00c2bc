// Line-level changes of a file image.
#include "migrate/ckcore/menu_edit.h"

#include <algorithm>

#include "migrate/ckcore/label_markers.h"

namespace Halyard {
namespace {

void replaceContent(FileLine& line, std::string content) {
    std::string end(line.lineEnd());
    line.text = std::move(content) + end;
}

void giveLastLineAnEnd(FileImage& image) {
    if (!image.lines.empty() && image.lines.back().lineEnd().empty())
        image.lines.back().text += image.prevailingLineEnd();
}

}  // namespace

std::vector<FileLine> copyLines(const FileImage& from, std::size_t begin, std::size_t end, FileImage& to) {
    std::string lineEnd = to.prevailingLineEnd();
    std::vector<FileLine> copies(from.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                 from.lines.begin() + static_cast<std::ptrdiff_t>(end));
    for (auto& line : copies) {
        line.text = std::string(line.content()) + lineEnd;
        line.lineId = to.newId();
    }
    return copies;
}

std::size_t insertLines(FileImage& image, std::size_t at, std::vector<FileLine> lines) {
    if (!lines.empty() && at == image.lines.size()) {
        giveLastLineAnEnd(image);
        if (!image.lines.empty() && image.lines.back().content().ends_with('+')) {
            FileLine end;
            end.text = image.prevailingLineEnd();
            end.lineId = image.newId();
            image.lines.push_back(std::move(end));
        }
        at = image.lines.size();
    }
    return insertPlainLines(image, at, std::move(lines));
}

std::size_t insertPlainLines(FileImage& image, std::size_t at, std::vector<FileLine> lines) {
    if (lines.empty()) return at;
    if (at == image.lines.size()) giveLastLineAnEnd(image);
    image.lines.insert(image.lines.begin() + static_cast<std::ptrdiff_t>(at),
                       std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    image.modified = true;
    image.linesMoved();
    return at;
}

void eraseLines(FileImage& image, std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    image.lines.erase(image.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                      image.lines.begin() + static_cast<std::ptrdiff_t>(end));
    image.modified = true;
    image.linesMoved();
}

std::size_t appendLine(FileImage& image, std::string_view content) {
    FileLine line;
    line.text = std::string(content) + image.prevailingLineEnd();
    line.lineId = image.newId();
    std::vector<FileLine> one;
    one.push_back(std::move(line));
    insertLines(image, image.lines.size(), std::move(one));
    return image.lines.size() - 1;
}

void renumberHeader(FileImage& image, std::size_t index, int number) {
    replaceContent(image.lines[index], "***POP" + std::to_string(number));
    image.modified = true;
}

void rebalanceMenuAt(FileImage& image, std::size_t header, std::int32_t lastItemBefore, LeadBytes leadBytes) {
    auto menu = menuHolding(image, header);
    if (menu && menu->header == header) rebalanceMenu(image, *menu, lastItemBefore, leadBytes);
}

void rebalanceMenu(FileImage& image, const PopupMenu& menu, std::int32_t lastItemBefore,
                   LeadBytes leadBytes) {
    std::vector<std::size_t> items = menuItems(image, menu);
    for (std::size_t k = 1; k < items.size(); ++k) {  // the title never carries markers
        FileLine& line = image.lines[items[k]];
        bool last = k + 1 == items.size();
        if (last && line.lineId == lastItemBefore) continue;
        int nextDepth = last ? 2 : image.lines[items[k + 1]].depth;
        int needed = std::max(0, line.depth + (line.opensGroup ? 1 : 0) - nextDepth);
        auto markers = findLabelMarkers(line.content(), leadBytes);
        if (!markers || markers->endHierCount == needed) continue;
        replaceContent(line, withEndHierCount(line.content(), *markers, needed));
        image.modified = true;
    }
}

}  // namespace Halyard
