// The layout program interpreter: builds a tree of tiles from an array of four-number records.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "migrate/ck/tiles/leaf_tiles.h"
#include "migrate/ck/tiles/tile.h"

namespace Halyard {

/// One instruction: an opcode, two parameters and the place (a tile slot, or kNoPlace) where the created
/// tile is also stored.
struct LayoutRecord {
    std::int32_t op = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t place = -1;
};

inline constexpr std::int32_t kNoPlace = -1;

enum LayoutOp : std::int32_t {
    kFixedButton = 0,             // window, size (width | height << 16)
    kBottomStretch = 1,           // container
    kCaptionButton = 2,           // window, shared width slot (or kNoPlace)
    kColumn = 3,                  // container
    kComboBox = 4,                // window, visible rows
    kEnd = 5,                     // ends the current container
    kEndProgram = 6,              //
    kFrame = 7,                   // window (or kNoPlace for an empty frame)
    kGroupBox = 8,                // container: group box window
    kHorizontalSpread = 9,        // container: extent
    kIndirect = 10,               // tile slot
    kLeftStretch = 11,            // container
    kFrameAlso = 12,              // window, as kFrame
    kCaptionButtonNoMargin = 13,  // window
    kRightStretch = 14,           // container
    kAddTile = 15,                // tile slot
    kRow = 16,                    // container
    kSpacer = 17,                 // width, height
    kStatic = 18,                 // number of sample characters, window
    kTextLine = 19,               // window
    kTopStretch = 20,             // container
    kTripleVertical = 21,         // container
};

/// The size parameter of kFixedButton.
constexpr std::int32_t packSize(int width, int height) {
    return (width & 0xFFFF) | (height << 16);
}

/// What the records' parameters refer to: windows by index, shared button widths and tiles by slot.
struct LayoutContext {
    std::vector<TileWindow*> windows;
    std::map<std::int32_t, WidthSlot> widthSlots;  // created when first named
    std::map<std::int32_t, TilePtr> tiles;         // stable addresses: indirect tiles point into it
};

/// Runs `program` into `root` (the first open container). Every created tile is added to the current
/// container; container opcodes open a new one until their kEnd. Stops at kEndProgram. A creation or an
/// Add that fails, an unknown opcode, a parameter naming no window or tile, an unbalanced kEnd or a
/// program without kEndProgram give E_FAIL with "An internal error has occurred.".
HRESULT runLayoutProgram(std::span<const LayoutRecord> program, ITile* root, LayoutContext& context);

/// A new root (a frame without a window, holding one child) with `program` run into it.
HRESULT buildLayout(std::span<const LayoutRecord> program, LayoutContext& context, TilePtr* root);

/// The layout pass of a window whose client area is `width` x `height` at (left, top): each size raised
/// to at least 200, then SetWidth, SetHeight and Move of `root`.
HRESULT layOut(ITile* root, int left, int top, int width, int height);

inline constexpr int kMinimumLayoutSize = 200;

}  // namespace Halyard
