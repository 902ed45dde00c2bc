// Pop-up menus, items and item blocks, found from the marks of each line.
#include "migrate/ckcore/menu_outline.h"

#include "migrate/ckcore/menu_tokens.h"
#include "migrate/platform/text.h"

namespace Halyard {

// Prefix compared without regard to case, then up to nine digits so the value fits an int;
// anything after them is ignored. `***POP12a` gives 12 and `***pop0` gives 0, while `***POP` and
// `***POPx` give nothing.
std::optional<int> popNumber(std::string_view content) {
    constexpr std::string_view kPrefix = "***POP";
    if (!platform::istartsWith(content, kPrefix)) return std::nullopt;
    std::string_view rest = content.substr(kPrefix.size());
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    int n = 0;
    for (char c : rest.substr(0, digits)) n = n * 10 + (c - '0');
    return n;
}

// POP0, POP17 and a header without a number do not count.
bool isCounted(const PopupMenu& menu) {
    return menu.number && *menu.number >= kFirstCountedMenu && *menu.number <= kLastCountedMenu;
}

namespace {

// `end` is the next section header or the image end. `title` is the first Item line and stays npos
// when the menu has none.
PopupMenu menuAt(const FileImage& image, std::size_t header) {
    PopupMenu m;
    m.header = header;
    m.number = popNumber(image.lines[header].content());
    m.end = header + 1;
    while (m.end < image.lines.size() && !tok::isSectionHeader(image.lines[m.end].lineKind)) ++m.end;
    for (std::size_t i = header + 1; i < m.end; ++i) {
        if (image.lines[i].lineKind == tok::Item) {
            m.title = i;
            break;
        }
    }
    return m;
}

}  // namespace

std::vector<PopupMenu> popupMenus(const FileImage& image) {
    std::vector<PopupMenu> menus;
    for (std::size_t i = 0; i < image.lines.size(); ++i) {
        if (image.lines[i].lineKind == tok::PopSection) {
            menus.push_back(menuAt(image, i));
            // Jumps to the menu's last line. The loop's increment then lands on the next header,
            // so no line of a menu is looked at twice.
            i = menus.back().end - 1;
        }
    }
    return menus;
}

std::optional<PopupMenu> menuHolding(const FileImage& image, std::size_t index) {
    if (index >= image.lines.size()) return std::nullopt;
    // Counts i from `index` down to 0, `index` included, without wrapping below zero. Reaching
    // another section's header first means no pop-up holds the line.
    for (std::size_t i = index + 1; i-- > 0;) {
        int kind = image.lines[i].lineKind;
        if (kind == tok::PopSection) return menuAt(image, i);
        if (tok::isSectionHeader(kind)) return std::nullopt;
    }
    return std::nullopt;
}

bool isPopItem(const FileImage& image, std::size_t index) {
    return index < image.lines.size() && image.lines[index].lineKind == tok::Item &&
           image.lines[index].sectionKind == tok::PopSection;
}

std::vector<std::size_t> menuItems(const FileImage& image, const PopupMenu& menu) {
    std::vector<std::size_t> items;
    for (std::size_t i = menu.header + 1; i < menu.end; ++i) {
        if (image.lines[i].lineKind == tok::Item) items.push_back(i);
    }
    return items;
}

std::size_t itemBlockEnd(const FileImage& image, const PopupMenu& menu, std::size_t index) {
    const auto& lines = image.lines;
    std::size_t last = index;  // the last item of the block
    // Only a group opener takes in the items deeper than itself, up to the first item at its depth
    // or above. Example: with depths 2 (opens), 3, 3, 2, the first item's block covers the two
    // depth-3 items.
    if (lines[index].opensGroup) {
        for (std::size_t i = index + 1; i < menu.end; ++i) {
            if (lines[i].lineKind != tok::Item) continue;
            if (lines[i].depth <= lines[index].depth) break;
            last = i;
        }
    }
    std::size_t end = last + 1;
    while (end < menu.end && lines[end].lineKind == 0) ++end;
    return end;
}

std::size_t menuItemsEnd(const FileImage& image, const PopupMenu& menu) {
    auto items = menuItems(image, menu);
    // With no items, the end is just after the header.
    if (items.empty()) return menu.header + 1;
    std::size_t end = items.back() + 1;
    while (end < menu.end && image.lines[end].lineKind == 0) ++end;
    return end;
}

}  // namespace Halyard
