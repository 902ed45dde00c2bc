// Tiles that hold a list of children: rows, columns, stretch tiles, spreads and the three-column tile.
#include "migrate/ck/tiles/container_tiles.h"

#include <algorithm>
#include <new>

namespace Halyard {

using platform::E_FAIL;
using platform::failed;
using platform::S_FALSE;
using platform::S_OK;

namespace {

// AddWidth and AddHeight add to their argument rather than set it, so the value is zeroed first
// and ends up holding this one tile's own width or height.
HRESULT measure(ITile* tile, bool width, int* value) {
    *value = 0;
    return width ? tile->AddWidth(value) : tile->AddHeight(value);
}

}  // namespace

HRESULT ListTile::Add(ITile* child) {
    if (!child) return internalError();
    try {
        // The vector keeps its own reference: the count taken here is the one the adopted TilePtr
        // holds, and if push_back throws bad_alloc it is given back before returning.
        child->AddRef();
        children_.push_back(TilePtr::adopt(child));
    } catch (const std::bad_alloc&) {
        child->Release();
        return outOfMemory();
    }
    return S_OK;
}

// Each child is moved to the running position, then the position advances by that child's measured
// size plus `gap`. Example: widths 30 and 50, gap 10, from x = 0 place them at 0 and 40. A failure
// stops the loop, and the children before it stay moved.
HRESULT ListTile::placeInLine(int x, int y, bool horizontal, int gap) {
    for (const TilePtr& child : children_) {
        if (HRESULT hr = child->Move(x, y); failed(hr)) return hr;
        int size = 0;
        if (HRESULT hr = measure(child.get(), horizontal, &size); failed(hr)) return hr;
        (horizontal ? x : y) += size + gap;
    }
    return S_OK;
}

// An empty list gives 0. Example: heights 20, 15 and 5 sum to 40.
HRESULT ListTile::sumOf(bool widths, int* sum) {
    *sum = 0;
    for (const TilePtr& child : children_) {
        int size = 0;
        if (HRESULT hr = measure(child.get(), widths, &size); failed(hr)) return hr;
        *sum += size;
    }
    return S_OK;
}

// An empty list gives 0. Sizes are compared against a start of 0, so the result is never below 0.
HRESULT ListTile::largestOf(bool widths, int* largest) {
    *largest = 0;
    for (const TilePtr& child : children_) {
        int size = 0;
        if (HRESULT hr = measure(child.get(), widths, &size); failed(hr)) return hr;
        *largest = std::max(*largest, size);
    }
    return S_OK;
}

// Stops at the first child that fails; the children before it keep their new size. Results such as
// S_FALSE from children that keep their own size are not failures.
HRESULT ListTile::passOn(bool width, int size) {
    for (const TilePtr& child : children_) {
        HRESULT hr = width ? child->SetWidth(size) : child->SetHeight(size);
        if (failed(hr)) return hr;
    }
    return S_OK;
}

namespace {

/// Adds `part` (from sumOf or largestOf) to `*total`.
template <class Measure>
HRESULT addTo(int* total, Measure measureInto) {
    // `*total` changes only when the measurement succeeds.
    int part = 0;
    HRESULT hr = measureInto(&part);
    if (failed(hr)) return hr;
    *total += part;
    return S_OK;
}

/// The child a stretch tile gives the spare room to; null for none.
ITile* stretchChildOf(const std::vector<TilePtr>& children, StretchChild which) {
    // None when there are no children, so a stretch tile with an empty list sizes nothing.
    if (children.empty() || which == StretchChild::None) return nullptr;
    return which == StretchChild::First ? children.front().get() : children.back().get();
}

}  // namespace

// A row's width is the sum of its children's widths, and it is added to whatever the caller has
// already counted.
HRESULT RowTile::AddWidth(int* total) {
    return addTo(total, [&](int* v) { return sumOf(true, v); });
}
HRESULT RowTile::AddHeight(int* total) {
    return addTo(total, [&](int* v) { return largestOf(false, v); });
}

HRESULT ColumnTile::AddWidth(int* total) {
    return addTo(total, [&](int* v) { return largestOf(true, v); });
}
HRESULT ColumnTile::AddHeight(int* total) {
    return addTo(total, [&](int* v) { return sumOf(false, v); });
}

// Reports the width it was last given, not a measurement of its children; this is 0 until SetWidth
// is called.
HRESULT HorizontalStretchTile::AddWidth(int* total) {
    *total += width_;
    return S_OK;
}
HRESULT HorizontalStretchTile::AddHeight(int* total) {
    return addTo(total, [&](int* v) { return largestOf(false, v); });
}

// Each other child is first given width 0, so tiles that take the width they are given count as 0
// and tiles with their own size (buttons, spacers) count theirs. The stretch child gets what is
// left, never below 0. Example: width 400 with other children of 90 and 10 gives the stretch child
// 300; if the others need 500, it gets 0.
HRESULT HorizontalStretchTile::SetWidth(int width) {
    width_ = width;
    ITile* stretch = stretchChildOf(children_, stretch_);
    if (!stretch) return S_OK;
    int natural = 0;
    for (const TilePtr& child : children_) {
        if (child.get() == stretch) continue;
        if (HRESULT hr = child->SetWidth(0); failed(hr)) return hr;
        if (HRESULT hr = child->AddWidth(&natural); failed(hr)) return hr;
    }
    HRESULT hr = stretch->SetWidth(std::max(0, width - natural));
    // An S_FALSE from a stretch child that keeps its own width is reported as S_OK.
    return failed(hr) ? hr : S_OK;
}

HRESULT VerticalStretchTile::AddWidth(int* total) {
    return addTo(total, [&](int* v) { return largestOf(true, v); });
}
HRESULT VerticalStretchTile::AddHeight(int* total) {
    *total += height_;
    return S_OK;
}

// Unlike the horizontal tile, the other children are neither given a height nor reset first; they
// are only measured, and only the stretch child receives SetHeight. Example: height 300 with
// others measuring 20 and 10 gives the stretch child 270.
HRESULT VerticalStretchTile::SetHeight(int height) {
    height_ = height;
    ITile* stretch = stretchChildOf(children_, stretch_);
    if (!stretch) return S_OK;
    int natural = 0;
    for (const TilePtr& child : children_) {
        if (child.get() == stretch) continue;
        if (HRESULT hr = child->AddHeight(&natural); failed(hr)) return hr;
    }
    HRESULT hr = stretch->SetHeight(std::max(0, height - natural));
    return failed(hr) ? hr : S_OK;
}

// The constructor is private, so this is the way to make a spread. The output is cleared first, so
// it is null on every failure.
HRESULT SpreadTile::create(int direction, int extent, TilePtr* tile) {
    tile->reset();
    if (direction != Horizontal && direction != Vertical) return internalError();
    *tile = TilePtr::adopt(new (std::nothrow) SpreadTile(Direction(direction), extent));
    return *tile ? S_OK : outOfMemory();
}

// The space the children leave is split into equal gaps between them. Example: extent 250 with
// three children of 50 gives free 100 and gap 50, so they start at 0, 100 and 200. Integer
// division leaves any remainder after the last child, and one child gets gap 0 and sits at the
// start.
HRESULT SpreadTile::Move(int x, int y) {
    const bool horizontal = direction_ == Horizontal;
    int used = 0;
    if (HRESULT hr = sumOf(horizontal, &used); failed(hr)) return hr;
    const int count = static_cast<int>(children_.size());
    const int free = count == 0 ? extent_ : std::max(0, extent_ - used);
    const int gap = count < 2 ? 0 : free / (count - 1);
    return placeInLine(x, y, horizontal, gap);
}

// Along its direction it reports its extent; across it, the widest child.
HRESULT SpreadTile::AddWidth(int* total) {
    if (direction_ == Vertical) return addTo(total, [&](int* v) { return largestOf(true, v); });
    *total += extent_;
    return S_OK;
}

HRESULT SpreadTile::AddHeight(int* total) {
    if (direction_ == Horizontal) return addTo(total, [&](int* v) { return largestOf(false, v); });
    *total += extent_;
    return S_OK;
}

// Along its direction the width becomes the extent and children are not resized; across it, every
// child receives the width.
HRESULT SpreadTile::SetWidth(int width) {
    if (direction_ == Horizontal) {
        extent_ = width;
        return S_OK;
    }
    return passOn(true, width);
}

HRESULT SpreadTile::SetHeight(int height) {
    if (direction_ == Vertical) {
        extent_ = height;
        return S_OK;
    }
    return passOn(false, height);
}

// A fourth child is refused.
HRESULT TripleVerticalTile::Add(ITile* child) {
    if (children_.size() == 3) return internalError();
    return ListTile::Add(child);
}

// Places the three children left to right with no gap, so each column starts where the one before
// it ends.
HRESULT TripleVerticalTile::Move(int x, int y) {
    if (children_.size() != 3) return internalError();
    return placeInLine(x, y, true);
}

HRESULT TripleVerticalTile::AddWidth(int* total) {
    return addTo(total, [&](int* v) { return sumOf(true, v); });
}

HRESULT TripleVerticalTile::AddHeight(int* total) {
    *total += height_;
    return S_OK;
}

// The middle child's measured width is kept and the two outer ones get half of what is left.
// Example: width 500 and middle 120 give outer columns 190 each; width 501 gives 190 too, with 1
// left over; a middle of 500 or more leaves the outer columns 0.
HRESULT TripleVerticalTile::SetWidth(int width) {
    if (children_.size() != 3) return internalError();
    ITile* middle = children_[1].get();
    int reference = 0;
    if (HRESULT hr = middle->AddWidth(&reference); failed(hr)) return hr;
    const int outer = reference >= width ? 0 : (width - reference) / 2;
    // The middle column is a column of buttons: it keeps the width it measured.
    for (const TilePtr& child : children_) {
        HRESULT hr = child->SetWidth(child.get() == middle ? reference : outer);
        if (failed(hr)) return hr;
    }
    return S_OK;
}

// The height is stored for AddHeight and every child receives it.
HRESULT TripleVerticalTile::SetHeight(int height) {
    height_ = height;
    return passOn(false, height);
}

}  // namespace Halyard
