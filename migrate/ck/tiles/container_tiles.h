// Tiles that hold a list of children: rows, columns, stretch tiles, spreads and the three-column tile.
#pragma once

#include <vector>

#include "migrate/ck/tiles/tile.h"

namespace Halyard {

/// A tile with a list of children, each held with a reference.
class ListTile : public platform::ComObject<ITile> {
  public:
    HRESULT Add(ITile* child) override;

  protected:
    /// Places the children one after another from (x, y), along x when `horizontal`, else along y.
    HRESULT placeInLine(int x, int y, bool horizontal, int gap = 0);
    /// The sum of the children's widths or heights.
    HRESULT sumOf(bool widths, int* sum);
    /// The largest of the children's widths or heights.
    HRESULT largestOf(bool widths, int* largest);
    /// Passes SetWidth or SetHeight to every child.
    HRESULT passOn(bool width, int size);

    std::vector<TilePtr> children_;
};

/// Children left to right; as wide as all of them, as high as the highest.
class RowTile : public ListTile {
  public:
    HRESULT Move(int x, int y) override { return placeInLine(x, y, true); }
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override { return passOn(true, width); }
    HRESULT SetHeight(int height) override { return passOn(false, height); }
};

/// Children top to bottom; as wide as the widest, as high as all of them. A column takes no height.
class ColumnTile : public ListTile {
  public:
    HRESULT Move(int x, int y) override { return placeInLine(x, y, false); }
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override { return passOn(true, width); }
    HRESULT SetHeight(int) override { return platform::S_FALSE; }
};

/// Which child of a stretch tile takes the spare room.
enum class StretchChild { None, First, Last };

/// Children left to right in a stored width; the stretch child (if any) takes what the others leave.
class HorizontalStretchTile : public ListTile {
  public:
    explicit HorizontalStretchTile(StretchChild stretch = StretchChild::None) : stretch_(stretch) {}
    HRESULT Move(int x, int y) override { return placeInLine(x, y, true); }
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override { return passOn(false, height); }

  private:
    StretchChild stretch_;
    int width_ = 0;
};

class LeftStretchTile final : public HorizontalStretchTile {
  public:
    LeftStretchTile() : HorizontalStretchTile(StretchChild::First) {}
};

class RightStretchTile final : public HorizontalStretchTile {
  public:
    RightStretchTile() : HorizontalStretchTile(StretchChild::Last) {}
};

/// Children top to bottom in a stored height; the stretch child (if any) takes what the others leave.
class VerticalStretchTile : public ListTile {
  public:
    explicit VerticalStretchTile(StretchChild stretch = StretchChild::None) : stretch_(stretch) {}
    HRESULT Move(int x, int y) override { return placeInLine(x, y, false); }
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override { return passOn(true, width); }
    HRESULT SetHeight(int height) override;

  private:
    StretchChild stretch_;
    int height_ = 0;
};

class TopStretchTile final : public VerticalStretchTile {
  public:
    TopStretchTile() : VerticalStretchTile(StretchChild::First) {}
};

class BottomStretchTile final : public VerticalStretchTile {
  public:
    BottomStretchTile() : VerticalStretchTile(StretchChild::Last) {}
};

/// Children along one direction with equal gaps between them, filling its extent.
class SpreadTile final : public ListTile {
  public:
    enum Direction { Horizontal = 0, Vertical = 1 };
    /// A spread of `direction` (0 or 1) over `extent`; E_FAIL for any other direction.
    static HRESULT create(int direction, int extent, TilePtr* tile);

    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override;

  private:
    SpreadTile(Direction direction, int extent) : direction_(direction), extent_(extent) {}
    Direction direction_;
    int extent_;
};

/// Three columns side by side: the middle one keeps its own width and the two outer ones share the rest.
class TripleVerticalTile final : public ListTile {
  public:
    HRESULT Add(ITile* child) override;
    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override;

  private:
    int height_ = 0;
};

}  // namespace Halyard
