// The layout program interpreter: builds a tree of tiles from an array of four-number records.
#include "migrate/ck/tiles/layout_program.h"

#include <algorithm>

#include "migrate/ck/tiles/container_tiles.h"
#include "migrate/ck/tiles/single_child_tiles.h"

namespace Halyard {

using platform::failed;
using platform::S_OK;

namespace {

/// Creates the tile of one record; `opensContainer` tells whether it stays open until its end record.
class TileFactory {
  public:
    // The context is held by reference and must outlive the factory; the window list, width slots
    // and tile slots are read and filled through it.
    explicit TileFactory(LayoutContext& context) : context_(context) {}

    // Leaf opcodes return with `opensContainer` false. Any other opcode goes to createContainer
    // with the flag set, even if that creation fails.
    HRESULT create(const LayoutRecord& r, TilePtr* tile, bool* opensContainer) {
        *opensContainer = false;
        switch (r.op) {
            case kFixedButton:
                if (!window(r.first)) return internalError();
                // Width is in the low 16 bits and height in the high 16, as packSize builds them.
                // Example: packSize(32, 32) unpacks to 32 by 32.
                return ButtonTile::fixed(window(r.first), r.second & 0xFFFF, (r.second >> 16) & 0xFFFF, tile);
            case kCaptionButton:
                if (!window(r.first)) return internalError();
                return ButtonTile::fromCaption(window(r.first), widthSlot(r.second), true, tile);
            case kCaptionButtonNoMargin:
                if (!window(r.first)) return internalError();
                // No shared width slot and no vertical margin: the button is as high as its
                // caption.
                return ButtonTile::fromCaption(window(r.first), nullptr, false, tile);
            case kComboBox:
                return leaf<ComboBoxTile>(tile, window(r.first), r.second);
            case kFrame:
            case kFrameAlso:
                // kNoPlace is allowed and gives a frame without a window, because window(-1) is
                // null; any other index must name a window.
                if (r.first != kNoPlace && !window(r.first)) return internalError();
                *tile = makeTile<FrameTile>(window(r.first));
                return *tile ? S_OK : outOfMemory();
            case kIndirect:
                if (r.first == kNoPlace) return internalError();
                *tile = makeTile<IndirectTile>(&context_.tiles[r.first]);
                return *tile ? S_OK : outOfMemory();
            case kAddTile: {
                // The slot must already hold a tile, and that same tile object is then added to
                // the current container.
                auto found = context_.tiles.find(r.first);
                if (found == context_.tiles.end() || !found->second) return internalError();
                *tile = found->second;
                return S_OK;
            }
            case kSpacer:
                *tile = makeTile<SpacerTile>(r.first, r.second);
                return *tile ? S_OK : outOfMemory();
            case kStatic:
                // The window index is in `second` and the sample count is in `first`, the reverse
                // of the other leaves.
                return leaf<StaticTile>(tile, window(r.second), r.first);
            case kTextLine:
                return leaf<TextLineTile>(tile, window(r.first));
            default:
                *opensContainer = true;
                return createContainer(r, tile);
        }
    }

  private:
    // kEnd and kEndProgram never get here because runLayoutProgram handles them first, so this
    // default catches only unknown opcodes.
    HRESULT createContainer(const LayoutRecord& r, TilePtr* tile) {
        switch (r.op) {
            case kBottomStretch:
                *tile = makeTile<BottomStretchTile>();
                break;
            case kColumn:
                *tile = makeTile<ColumnTile>();
                break;
            case kLeftStretch:
                *tile = makeTile<LeftStretchTile>();
                break;
            case kRightStretch:
                *tile = makeTile<RightStretchTile>();
                break;
            case kRow:
                *tile = makeTile<RowTile>();
                break;
            case kTopStretch:
                *tile = makeTile<TopStretchTile>();
                break;
            case kTripleVertical:
                *tile = makeTile<TripleVerticalTile>();
                break;
            case kHorizontalSpread:
                // The extent comes from `first`; a spread created with 0 gets its extent later
                // from SetWidth.
                return SpreadTile::create(SpreadTile::Horizontal, r.first, tile);
            case kGroupBox:
                if (!window(r.first)) return internalError();
                *tile = makeTile<GroupBoxTile>(window(r.first));
                break;
            default:
                return internalError();
        }
        return *tile ? S_OK : outOfMemory();
    }

    // The window is checked before the tile is made, so a missing window gives E_FAIL rather than
    // a tile with a null window.
    template <class T, class... Args>
    HRESULT leaf(TilePtr* tile, TileWindow* w, Args... args) {
        if (!w) return internalError();
        *tile = makeTile<T>(w, args...);
        return *tile ? S_OK : outOfMemory();
    }

    // Negative or out-of-range indices, kNoPlace among them, give null.
    TileWindow* window(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= context_.windows.size()) return nullptr;
        return context_.windows[static_cast<std::size_t>(index)];
    }

    // The first record that names an index creates a shared 0. Later buttons with the same index
    // share that pointer, so each one raises it and all of them read the largest width.
    WidthSlot widthSlot(std::int32_t index) {
        if (index == kNoPlace) return nullptr;
        WidthSlot& slot = context_.widthSlots[index];
        if (!slot) slot = std::make_shared<int>(0);
        return slot;
    }

    LayoutContext& context_;
};

}  // namespace

// The open stack starts with `root`. The size check on kEnd keeps the root from ever being popped.
HRESULT runLayoutProgram(std::span<const LayoutRecord> program, ITile* root, LayoutContext& context) {
    if (!root) return internalError();
    try {
        std::vector<ITile*> open{root};
        TileFactory factory(context);
        for (const LayoutRecord& r : program) {
            if (r.op == kEndProgram) return S_OK;
            if (r.op == kEnd) {
                if (open.size() < 2) return internalError();
                open.pop_back();
                continue;
            }
            TilePtr tile;
            bool opensContainer = false;
            // Any failed creation becomes internalError, including outOfMemory from the factory.
            if (failed(factory.create(r, &tile, &opensContainer)) || !tile) return internalError();
            // Containers with a fixed number of children, such as the three-column tile, refuse
            // extra children here.
            if (failed(open.back()->Add(tile.get()))) return internalError();
            // A slot that already holds a tile is overwritten.
            if (r.place != kNoPlace) context.tiles[r.place] = tile;
            // The container is pushed only after it is added, so the records that follow go into
            // it. The raw pointer stays valid because its parent holds a reference.
            if (opensContainer) open.push_back(tile.get());
        }
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    // The records ran out without a kEndProgram.
    return internalError();  // no end of the program
}

// On failure the root is released, so the caller gets null and not a half-built tree.
HRESULT buildLayout(std::span<const LayoutRecord> program, LayoutContext& context, TilePtr* root) {
    *root = makeTile<FrameTile>();
    if (!*root) return outOfMemory();
    HRESULT hr = runLayoutProgram(program, root->get(), context);
    if (failed(hr)) root->reset();
    return hr;
}

// Widths and heights must be set before Move, because Move places children using the sizes that
// SetWidth and SetHeight gave them. Example: a 150 x 400 client area is laid out as 200 x 400.
HRESULT layOut(ITile* root, int left, int top, int width, int height) {
    if (!root) return internalError();
    if (HRESULT hr = root->SetWidth(std::max(width, kMinimumLayoutSize)); failed(hr)) return hr;
    if (HRESULT hr = root->SetHeight(std::max(height, kMinimumLayoutSize)); failed(hr)) return hr;
    return root->Move(left, top);
}

}  // namespace Halyard
