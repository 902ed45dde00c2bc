// Tiles without children: buttons, static texts, text lines, combo boxes and spacers.
#include "migrate/ck/tiles/leaf_tiles.h"

#include <algorithm>
#include <new>

namespace Halyard {

using platform::failed;
using platform::S_OK;

// Example: if "0" measures 8 x 16 the margin is 12, so a 60 x 16 caption gives 72 x 28, or 72 x 16
// without the vertical margin.
HRESULT ButtonTile::fromCaption(TileWindow* button, WidthSlot shared, bool verticalMargin, TilePtr* tile) {
    tile->reset();
    if (!button) return internalError();
    const auto caption = button->textExtent(button->text());
    const auto zero = button->textExtent("0");
    if (!caption || !zero) return internalError();
    const int margin = (zero->cx + zero->cy) / 2;
    const int width = caption->cx + margin;
    const int height = caption->cy + (verticalMargin ? margin : 0);
    if (shared) *shared = std::max(*shared, width);
    *tile = TilePtr::adopt(new (std::nothrow) ButtonTile(button, width, height, std::move(shared)));
    return *tile ? S_OK : outOfMemory();
}

HRESULT ButtonTile::fixed(TileWindow* button, int width, int height, TilePtr* tile) {
    tile->reset();
    if (!button) return internalError();
    *tile = TilePtr::adopt(new (std::nothrow) ButtonTile(button, width, height, nullptr));
    return *tile ? S_OK : outOfMemory();
}

// The largest width of its group at the time of the call. Example: its own width 72 with the slot
// at 90 gives 90. Because the slot is read at layout time, buttons created later in the program
// still count.
int ButtonTile::width() const {
    return shared_ ? std::max(width_, *shared_) : width_;
}

// A hidden button is not placed and adds no width or height, so its containers close up around it.
HRESULT ButtonTile::Move(int x, int y) {
    if (button_->isShown()) button_->place({x, y, width(), height_});
    return S_OK;
}

HRESULT ButtonTile::AddWidth(int* total) {
    if (button_->isShown()) *total += width();
    return S_OK;
}

HRESULT ButtonTile::AddHeight(int* total) {
    if (button_->isShown()) *total += height_;
    return S_OK;
}

// Measured once and cached. A negative sample count measures an empty string. Example: 10 'X's
// measuring 70 x 13 give a size of 76 x 19.
HRESULT StaticTile::measure() {
    if (measured_) return S_OK;
    const auto extent =
        window_->textExtent(std::string(static_cast<std::size_t>(std::max(0, samples_)), fill_));
    if (!extent) return internalError();
    size_ = {extent->cx + 6, extent->cy + 6};
    measured_ = true;
    return S_OK;
}

HRESULT StaticTile::Move(int x, int y) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    // `windowWidth_` is -1 until SetWidth is called, and until then the window gets the measured
    // width.
    window_->place({x, y, windowWidth_ < 0 ? size_.cx : windowWidth_, size_.cy});
    return S_OK;
}

HRESULT StaticTile::AddWidth(int* total) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    *total += size_.cx;
    return S_OK;
}

HRESULT StaticTile::AddHeight(int* total) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    *total += size_.cy;
    return S_OK;
}

HRESULT StaticTile::SetWidth(int width) {
    windowWidth_ = width;
    return S_OK;
}

// A height of -1 means not yet measured. Empty text is measured as "Xy" so the line is not zero
// high. Example: cy 15 gives height 20.
HRESULT TextLineTile::measure() {
    if (height_ >= 0) return S_OK;
    std::string text = window_->text();
    if (text.empty()) text = "Xy";
    const auto extent = window_->textExtent(text);
    if (!extent) return internalError();
    height_ = extent->cy * 4 / 3;
    return S_OK;
}

HRESULT TextLineTile::Move(int x, int y) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    window_->place({x, y, width_, height_});
    return S_OK;
}

// Only the width it was given counts, which is 0 before SetWidth.
HRESULT TextLineTile::AddWidth(int* total) {
    *total += width_;
    return S_OK;
}

HRESULT TextLineTile::AddHeight(int* total) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    *total += height_;
    return S_OK;
}

HRESULT TextLineTile::SetWidth(int width) {
    width_ = width;
    return S_OK;
}

// Example: a field cy of 15 gives height 20 and an item height of 15.
HRESULT ComboBoxTile::measure() {
    if (height_ >= 0) return S_OK;
    const auto field = window_->textExtent("Xy");
    if (!field) return internalError();
    height_ = field->cy * 4 / 3;
    itemHeight_ = field->cy;
    return S_OK;
}

HRESULT ComboBoxTile::Move(int x, int y) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    // The window is placed taller than the height the tile reports, with room for the rows below
    // the field. Example: height 20, item height 15 and 5 rows give a 95-high window. Negative
    // rows add nothing.
    window_->place({x, y, width_, height_ + itemHeight_ * std::max(0, rows_)});
    return S_OK;
}

HRESULT ComboBoxTile::AddWidth(int* total) {
    *total += width_;
    return S_OK;
}

HRESULT ComboBoxTile::AddHeight(int* total) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    *total += height_;
    return S_OK;
}

HRESULT ComboBoxTile::SetWidth(int width) {
    width_ = width;
    return S_OK;
}

HRESULT SpacerTile::AddWidth(int* total) {
    *total += width_;
    return S_OK;
}

HRESULT SpacerTile::AddHeight(int* total) {
    *total += height_;
    return S_OK;
}

}  // namespace Halyard
