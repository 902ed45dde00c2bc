// The analyzer window's geometry without a window: its controls in dialog units and how each follows a
// size change.
#pragma once

#include <string>
#include <vector>

namespace kvz {

/// A rectangle by its edges (right and bottom exclusive), in whatever unit the caller uses.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

/// How a control follows a change of the client size by (dx, dy).
enum class Follow {
    Width,        // file list
    WidthHeight,  // source editor
    TopWidth,     // title field, description field, progress bar
    Left,         // buttons at the editor's right
    LeftTop,      // Options, Close, Help
    Top,          // "Analysis" label, Stop
    Fixed,        // labels at the top
};

/// `initial` moved or stretched by the size change (dx, dy) as `follow` says.
Rect followResize(const Rect& initial, Follow follow, int dx, int dy);

/// One control of the main window: its object name, caption and rectangle in dialog units.
struct ControlSpec {
    std::string name;
    std::string caption;
    Rect rect;
    Follow follow;
};

/// The main window's size in dialog units.
inline constexpr int kDialogWidth = 385, kDialogHeight = 287;
/// The controls in tab order, top to bottom.
const std::vector<ControlSpec>& analyzerControls();

}  // namespace kvz
