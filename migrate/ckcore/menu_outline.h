// Finding pop-up menus, their items and the lines that belong to an item in a marked file image.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "migrate/ckcore/file_image.h"

namespace Halyard {

/// One pop-up menu: its `***POPn` header line and the lines up to the next section header.
struct PopupMenu {
    std::size_t header = 0;
    std::size_t end = 0;
    std::optional<int> number;            // the decimal number after "***POP"
    std::size_t title = FileImage::npos;  // the first item, depth 1
};

/// The first and last pop-up menu numbers that count towards the limit, and the limit.
constexpr int kFirstCountedMenu = 1;
constexpr int kLastCountedMenu = 16;

/// The number of a pop-up header line's content ("***POP12" gives 12), nullopt when it has none.
std::optional<int> popNumber(std::string_view content);
bool isCounted(const PopupMenu& menu);

/// Every pop-up menu of the image, in file order.
std::vector<PopupMenu> popupMenus(const FileImage& image);
/// The pop-up menu holding line `index`, nullopt when the line is not in one.
std::optional<PopupMenu> menuHolding(const FileImage& image, std::size_t index);

/// Whether line `index` is an item of a pop-up menu.
bool isPopItem(const FileImage& image, std::size_t index);
/// Indices of the items of `menu`, in order.
std::vector<std::size_t> menuItems(const FileImage& image, const PopupMenu& menu);
/// End of the lines of item `index`: the item, its submenu's items when it opens one, and the lines
/// without a construct that follow them (continued macros, comments).
std::size_t itemBlockEnd(const FileImage& image, const PopupMenu& menu, std::size_t index);
/// End of the items of `menu`: after the last item's block, before trailing blank lines.
std::size_t menuItemsEnd(const FileImage& image, const PopupMenu& menu);

}  // namespace Halyard
