// The changes a menu source makes: adding pop-up menus and submenus, replacing, moving and removing them.
#include <algorithm>
#include <set>

#include "migrate/ckcore/label_markers.h"
#include "migrate/ckcore/menu_edit.h"
#include "migrate/ckcore/menu_source.h"
#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {
namespace {

// Appended only when the image has no menu group line, before the new menu's place is chosen.
constexpr char kDefaultMenuGroup[] = "***MENUGROUP=VEXA";

Status internalError() {
    return Status::fail(platform::E_FAIL, msg::kInternalError);
}

// Items copied in are reported as copied unless the caller asked for them to look as read.
bool reportAsCopied(std::int32_t flags) {
    // Any value other than HALYARD_ADD_AS_READ, including 0, counts as copied.
    return flags != HALYARD_ADD_AS_READ;
}

// addMenu refuses to add once this count reaches kLastCountedMenu.
std::size_t countedMenus(const FileImage& image) {
    auto menus = popupMenus(image);
    return static_cast<std::size_t>(std::count_if(menus.begin(), menus.end(), isCounted));
}

}  // namespace

// An empty result means fromIndex lies in no menu; callers treat it as a failure.
std::vector<FileLine> MenuSource::copyItemBlock(const FileImage& from, std::size_t fromIndex, int depth) {
    auto menu = menuHolding(from, fromIndex);
    if (!menu) return {};
    bool title = fromIndex == menu->title;
    // A title takes all of its menu's items; any other item takes only its own block.
    std::size_t end = title ? menuItemsEnd(from, *menu) : itemBlockEnd(from, *menu, fromIndex);
    std::vector<FileLine> copies = copyLines(from, fromIndex, end, *image_);
    int fromDepth = from.lines[fromIndex].depth;
    for (auto& line : copies) {
        // Only item lines are rebased. With fromDepth 2 and depth 3, a copied line at depth 4
        // becomes 3 + 4 - 2 = 5.
        if (line.lineKind == tok::Item) line.depth = depth + line.depth - fromDepth;
    }
    if (title) {
        // A menu's title becomes the line that opens the submenu.
        FileLine& opener = copies.front();
        auto markers = findLabelMarkers(opener.content(), activeLeadBytes());
        // The begin-hier marker is added only when markers are found and it is missing.
        if (markers && !markers->beginHier)
            image_->setText(opener, withBeginHier(opener.content(), *markers), opener.lineEnd());
        opener.opensGroup = true;
    }
    return copies;
}

Status MenuSource::addMenu(const FileImage& from, std::size_t fromIndex, std::int32_t flags) {
    auto fromMenu = menuHolding(from, fromIndex);
    if (!fromMenu) return internalError();
    FileImage& image = *image_;
    // A full file returns nothingDone rather than a failure.
    if (countedMenus(image) >= static_cast<std::size_t>(kLastCountedMenu)) return Status::nothingDone();

    std::vector<FileLine> copies = copyLines(from, fromMenu->header, fromMenu->end, image);
    // The header is found again by id, because the appended group line and the insertion move
    // indices.
    std::int32_t headerId = copies.front().lineId;
    // appendLine adds at the end, so it must run before `at` defaults to the line count.
    if (!image.hasMenuGroup) {
        appendLine(image, kDefaultMenuGroup);
        remark(image);
    }
    // After the menu with the highest number from 1 to 16, else at the end of the file.
    std::size_t at = image.lines.size();
    int highest = 0;
    for (const auto& menu : popupMenus(image)) {
        // With `>=`, equal numbers let the later menu win; with no counted menu, `at` stays at the
        // end of the file.
        if (isCounted(menu) && *menu.number >= highest) {
            highest = *menu.number;
            at = menu.end;
        }
    }
    insertLines(image, at, std::move(copies));
    remark(image);

    // The new menu's number follows the others; when the file's numbers have a gap and that number is
    // taken, it takes the lowest free one, so that no two menus share a number.
    std::size_t header = image.indexOf(headerId);
    std::set<int> used;
    for (const auto& menu : popupMenus(image)) {
        if (menu.header != header && isCounted(menu)) used.insert(*menu.number);
    }
    // With used {1, 2, 4}, the number is 4, which is taken, so the lowest free number from
    // kFirstCountedMenu upward is chosen.
    int number = static_cast<int>(used.size()) + 1;
    if (used.count(number)) {
        number = kFirstCountedMenu;
        while (used.count(number)) ++number;
    }
    renumberHeader(image, header, number);
    remark(image);
    // The lines now read as the file around them makes them read (a `***COMMENT` section before them, for
    // one); the list is told only of a menu that is one.
    auto menu = menuHolding(image, header);
    if (menu && menu->header == header)
        report(sink_.get(), menuItems(image, *menu), {}, reportAsCopied(flags));
    return Status::ok();
}

// The whole menu lands right after the target's menu, whichever line of it was given; numbers are
// left as copied. targetIndex still names the same line after insertLines, because the insertion
// point target->end lies after it.
Status MenuSource::addMenuAfter(const FileImage& from, std::size_t fromIndex, std::size_t targetIndex,
                                std::int32_t flags) {
    auto fromMenu = menuHolding(from, fromIndex);
    auto target = menuHolding(*image_, targetIndex);
    if (!fromMenu || !target) return internalError();
    std::vector<FileLine> copies = copyLines(from, fromMenu->header, fromMenu->end, *image_);
    std::size_t count = copies.size();
    std::size_t at = insertLines(*image_, target->end, std::move(copies));
    remark(*image_);
    reportRange(at, at + count, {Placement::After, image_->lines[targetIndex].lineId}, reportAsCopied(flags));
    return Status::ok();
}

// The copies go after the target's whole block, so they follow the target's children. lastBefore
// is taken before the insertion for rebalanceMenuAt. insertLines returns where the lines landed,
// and that range is what gets reported.
Status MenuSource::addItems(const FileImage& from, std::size_t fromIndex, std::size_t targetIndex,
                            bool asChild, std::int32_t flags) {
    FileImage& image = *image_;
    auto menu = menuHolding(image, targetIndex);
    if (!menu || !menuHolding(from, fromIndex)) return internalError();
    const FileLine& target = image.lines[targetIndex];
    asChild = asChild || target.depth == 1;  // nothing stands beside a menu's title
    Placement placement{asChild ? Placement::ChildOf : Placement::After, target.lineId};
    std::vector<FileLine> copies = copyItemBlock(from, fromIndex, asChild ? target.depth + 1 : target.depth);
    if (copies.empty()) return internalError();
    std::size_t count = copies.size();
    std::int32_t lastBefore = lastItemId(*menu);
    std::size_t at = itemBlockEnd(image, *menu, targetIndex);
    at = insertLines(image, at, std::move(copies));
    rebalanceMenuAt(image, menu->header, lastBefore, activeLeadBytes());
    remark(image);
    reportRange(at, at + count, placement, reportAsCopied(flags));
    return Status::ok();
}

Status MenuSource::replaceFrom(const FileImage& from, std::size_t fromIndex, std::size_t toIndex) {
    FileImage& image = *image_;
    auto menu = menuHolding(image, toIndex);
    auto fromMenu = menuHolding(from, fromIndex);
    if (!menu || !fromMenu) return internalError();
    std::int32_t replacedId = image.lines[toIndex].lineId;
    // The placement is worked out before the erase, from the lines that stay, so the copy takes
    // the replaced line's spot in the list.
    Placement placement = placementOf(toIndex);

    std::size_t at, count;
    if (toIndex == menu->title) {
        // A whole menu: the copy keeps the target's number.
        std::vector<FileLine> copies = copyLines(from, fromMenu->header, fromMenu->end, image);
        std::int32_t headerId = copies.front().lineId;
        count = copies.size();
        at = menu->header;
        // `at` was taken before the erase; the copy is then inserted where the old menu began.
        eraseLines(image, menu->header, menu->end);
        at = insertLines(image, at, std::move(copies));
        // The header is found by id because the insertion moved it.
        if (menu->number) renumberHeader(image, image.indexOf(headerId), *menu->number);
    } else {
        // The copy is rebased to the depth of the line it replaces.
        std::vector<FileLine> copies = copyItemBlock(from, fromIndex, image.lines[toIndex].depth);
        if (copies.empty()) return internalError();
        count = copies.size();
        std::int32_t lastBefore = lastItemId(*menu);
        at = toIndex;
        eraseLines(image, toIndex, itemBlockEnd(image, *menu, toIndex));
        at = insertLines(image, at, std::move(copies));
        rebalanceMenuAt(image, menu->header, lastBefore, activeLeadBytes());
    }
    remark(image);
    // The old entry leaves the list and the new lines are always reported as copied, whatever
    // flags an add would use.
    if (sink_) sink_->RemoveItem(replacedId);
    reportRange(at, at + count, placement, true);
    return Status::ok();
}

Status MenuSource::move(std::size_t fromIndex, std::size_t afterIndex) {
    FileImage& image = *image_;
    auto fromMenu = menuHolding(image, fromIndex);
    auto afterMenu = menuHolding(image, afterIndex);
    if (!fromMenu || !afterMenu) return internalError();
    bool fromTitle = fromIndex == fromMenu->title;
    // Titles move only behind titles and items only behind items.
    if (fromTitle != (afterIndex == afterMenu->title)) return Status::nothingDone();
    std::size_t begin = fromTitle ? fromMenu->header : fromIndex;
    std::size_t end = fromTitle ? fromMenu->end : itemBlockEnd(image, *fromMenu, fromIndex);
    if (afterIndex >= begin && afterIndex < end) return Status::nothingDone();  // not behind itself

    // Ids are kept because the erase below shifts every later index.
    std::int32_t movedId = image.lines[fromIndex].lineId;
    std::int32_t afterId = image.lines[afterIndex].lineId;
    std::int32_t fromHeaderId = image.lines[fromMenu->header].lineId;
    std::int32_t afterHeaderId = image.lines[afterMenu->header].lineId;
    std::int32_t fromLastBefore = lastItemId(*fromMenu), afterLastBefore = lastItemId(*afterMenu);
    // A moved item takes the depth of the line it follows. From depth 3 behind a depth-2 line the
    // shift is -1, so its depth-4 children become 3.
    int depthShift = image.lines[afterIndex].depth - image.lines[fromIndex].depth;

    std::vector<FileLine> moved(image.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                image.lines.begin() + static_cast<std::ptrdiff_t>(end));
    for (auto& line : moved) {
        if (line.lineKind == tok::Item) line.depth += depthShift;
    }
    std::size_t count = moved.size();
    eraseLines(image, begin, end);
    std::size_t after = image.indexOf(afterId);
    auto target = menuHolding(image, after);
    if (!target) return internalError();
    // A title goes after the whole target menu; an item goes after the target's block.
    std::size_t at = fromTitle ? target->end : itemBlockEnd(image, *target, after);
    at = insertLines(image, at, std::move(moved));
    if (fromTitle) {
        remark(image);
        // Moving a menu breaks the ascending order of numbers, so they are dealt out again in file
        // order.
        renumberInFileOrder();
    } else {
        auto lead = activeLeadBytes();
        rebalanceMenuAt(image, image.indexOf(afterHeaderId), afterLastBefore, lead);
        // The source menu is rebalanced too, but only when the item left a different menu.
        if (fromHeaderId != afterHeaderId)
            rebalanceMenuAt(image, image.indexOf(fromHeaderId), fromLastBefore, lead);
    }
    remark(image);
    if (sink_) sink_->RemoveItem(movedId);
    // A move is reported as not copied, after the line it was dropped behind.
    reportRange(at, at + count, {Placement::After, afterId}, false);
    return Status::ok();
}

Status MenuSource::remove(std::size_t index) {
    FileImage& image = *image_;
    auto menu = menuHolding(image, index);
    if (!menu) return internalError();
    std::int32_t removedId = image.lines[index].lineId;
    // Removing a title removes the whole menu from header to end.
    if (index == menu->title) {
        eraseLines(image, menu->header, menu->end);
        remark(image);
        // The numbers stay dense: every later number moves down by one.
        if (menu->number) {
            for (const auto& other : popupMenus(image)) {
                // Removing menu 2 of {1, 2, 3, 5} turns 3 into 2 and 5 into 4.
                if (other.number && *other.number > *menu->number)
                    renumberHeader(image, other.header, *other.number - 1);
            }
        }
    } else {
        std::int32_t lastBefore = lastItemId(*menu);
        // Removing an item also removes its block, then the menu is rebalanced against its last
        // item before the erase.
        eraseLines(image, index, itemBlockEnd(image, *menu, index));
        rebalanceMenuAt(image, menu->header, lastBefore, activeLeadBytes());
    }
    remark(image);
    if (sink_) sink_->RemoveItem(removedId);
    return Status::ok();
}

// The counted menus keep the same set of numbers, handed out in ascending order along the file.
// Numbers 3, 1, 2 become 1, 2, 3. Only headers whose number changes are rewritten.
void MenuSource::renumberInFileOrder() {
    std::vector<PopupMenu> counted;
    for (const auto& menu : popupMenus(*image_)) {
        if (isCounted(menu)) counted.push_back(menu);
    }
    std::vector<int> numbers;
    for (const auto& menu : counted) numbers.push_back(*menu.number);
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < counted.size(); ++i) {
        if (*counted[i].number != numbers[i]) renumberHeader(*image_, counted[i].header, numbers[i]);
    }
}

}  // namespace Halyard
