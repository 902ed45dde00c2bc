// The layout programs of the porter's main window, its Menus page and its Toolbars page.
#pragma once

#include <span>

#include "migrate/ck/tiles/layout_program.h"

namespace Halyard {

/// Windows of the main window's program, by index into LayoutContext::windows.
enum MainWindowWindow : std::int32_t {
    kOpenSourceButton,
    kOpenTargetButton,
    kSaveButton,
    kSaveAsButton,
    kCloseButton,
    kHelpButton,
    kMainWindowCount
};
/// The tile slot holding the page area (a PropertyPageTile) that the main window's program lays out.
inline constexpr std::int32_t kPageAreaSlot = 0;

/// Windows of the Menus page's program.
enum MenuPageWindow : std::int32_t {
    kMenuSourceBox,
    kMenuSourceTree,
    kMenuAddButton,
    kMenuReplaceButton,
    kMenuUpButton,
    kMenuDownButton,
    kMenuTargetBox,
    kMenuTargetTree,
    kMenuRemoveButton,
    kMenuPageCount
};

/// Windows of the Toolbars page's program.
enum ToolbarPageWindow : std::int32_t {
    kToolbarSourceBox,
    kToolbarSourceName,
    kToolbarSourceList,
    kToolbarAddButton,
    kToolbarTargetBox,
    kToolbarTargetName,
    kToolbarTargetList,
    kToolbarRemoveButton,
    kToolbarPageCount
};

/// The main window: the page area over the two open-file buttons spread across the width, then Save,
/// Save As, Close and Help at the right.
std::span<const LayoutRecord> mainWindowLayout();
/// The Menus page: source tree, the Add / Replace / Up / Down column, target tree with Remove below.
std::span<const LayoutRecord> menuPageLayout();
/// The Toolbars page: source list, the Add column, target list with Remove below; each list under its
/// file name line.
std::span<const LayoutRecord> toolbarPageLayout();

}  // namespace Halyard
