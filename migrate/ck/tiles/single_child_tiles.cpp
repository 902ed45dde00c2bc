// Tiles with at most one child: frames, the property page area, group boxes and the indirect tile.
#include "migrate/ck/tiles/single_child_tiles.h"

#include <algorithm>

namespace Halyard {

using platform::failed;
using platform::S_OK;

// Takes its own reference before adopting, so the caller keeps its own; a later Add replaces the
// child, so a frame given two children holds only the last one.
HRESULT SingleChildTile::Add(ITile* child) {
    if (!child) return internalError();
    child->AddRef();
    child_ = TilePtr::adopt(child);
    return S_OK;
}

// The window, if any, covers the stored size, and the child is moved to the same corner with
// whatever size it holds.
HRESULT FrameTile::Move(int x, int y) {
    if (window_) window_->place({x, y, width_, height_});
    return child_ ? child_->Move(x, y) : S_OK;
}

HRESULT FrameTile::AddWidth(int* total) {
    *total += width_;
    return child_ ? child_->AddWidth(total) : S_OK;
}

HRESULT FrameTile::AddHeight(int* total) {
    *total += height_;
    return child_ ? child_->AddHeight(total) : S_OK;
}

HRESULT FrameTile::SetWidth(int width) {
    width_ = width;
    // A child that refuses the size without failing, such as a fixed button returning S_FALSE,
    // still leaves S_OK here; only a failure is passed up.
    HRESULT hr = child_ ? child_->SetWidth(width) : S_OK;
    return failed(hr) ? hr : S_OK;
}

HRESULT FrameTile::SetHeight(int height) {
    height_ = height;
    HRESULT hr = child_ ? child_->SetHeight(height) : S_OK;
    return failed(hr) ? hr : S_OK;
}

// The child is sized to the display area before it is moved, and it is moved to (0, 0) of the page
// rather than to (x, y); with a 300 x 200 tile the fake window's area gives the child 296 x 174.
HRESULT PropertyPageTile::Move(int x, int y) {
    tabs_->place({x, y, width_, height_});
    if (!child_) return S_OK;
    const Rect area = tabs_->displayArea(width_, height_);
    if (HRESULT hr = child_->SetWidth(area.width); failed(hr)) return hr;
    if (HRESULT hr = child_->SetHeight(area.height); failed(hr)) return hr;
    return child_->Move(0, 0);
}

HRESULT PropertyPageTile::AddWidth(int* total) {
    *total += width_;
    return S_OK;
}

HRESULT PropertyPageTile::AddHeight(int* total) {
    *total += height_;
    return S_OK;
}

HRESULT PropertyPageTile::SetWidth(int width) {
    width_ = width;
    return S_OK;
}

HRESULT PropertyPageTile::SetHeight(int height) {
    height_ = height;
    return S_OK;
}

// An empty caption is measured as one character so the average width never divides by zero; "Box"
// at 24 x 16 gives insets of 20 and 16. A failed measure leaves measured_ false, so the next call
// tries again.
HRESULT GroupBoxTile::measure() {
    if (measured_) return S_OK;
    const std::string text = box_->text();
    const std::string caption = text.empty() ? std::string(1, 'X') : text;
    const auto extent = box_->textExtent(caption);
    if (!extent) return internalError();
    topInset_ = extent->cy * 5 / 4;
    sideInset_ = 2 * (extent->cx / static_cast<int>(caption.size()));
    measured_ = true;
    return S_OK;
}

HRESULT GroupBoxTile::Move(int x, int y) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    box_->place({x, y, width_, height_});
    return child_ ? child_->Move(x + sideInset_, y + topInset_) : S_OK;
}

HRESULT GroupBoxTile::AddWidth(int* total) {
    *total += width_;
    return S_OK;
}

HRESULT GroupBoxTile::AddHeight(int* total) {
    *total += height_;
    return S_OK;
}

HRESULT GroupBoxTile::SetWidth(int width) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    width_ = width;
    // The child loses a side inset on each side, clamped at zero: a width of 200 leaves it 168.
    return child_ ? child_->SetWidth(std::max(0, width - 2 * sideInset_)) : S_OK;
}

HRESULT GroupBoxTile::SetHeight(int height) {
    if (HRESULT hr = measure(); failed(hr)) return hr;
    height_ = height;
    // Twice the top inset is taken off, clamped at zero, so a height of 100 leaves the child 60.
    return child_ ? child_->SetHeight(std::max(0, height - 2 * topInset_)) : S_OK;
}

// The slot is read at every call, so a tile put into it after this one was built is followed;
// while it is empty, AddWidth and AddHeight leave the total unchanged.
HRESULT IndirectTile::Move(int x, int y) {
    return held() ? held()->Move(x, y) : S_OK;
}
HRESULT IndirectTile::Add(ITile* child) {
    return held() ? held()->Add(child) : S_OK;
}
HRESULT IndirectTile::AddWidth(int* total) {
    return held() ? held()->AddWidth(total) : S_OK;
}
HRESULT IndirectTile::AddHeight(int* total) {
    return held() ? held()->AddHeight(total) : S_OK;
}
HRESULT IndirectTile::SetWidth(int width) {
    return held() ? held()->SetWidth(width) : S_OK;
}
HRESULT IndirectTile::SetHeight(int height) {
    return held() ? held()->SetHeight(height) : S_OK;
}

}  // namespace Halyard
