// Tiles with at most one child: frames around a window, the property page area, group boxes and the
// indirect tile that lays out whatever tile a slot holds.
#pragma once

#include "migrate/ck/tiles/tile.h"

namespace Halyard {

/// A tile with one replaceable child.
class SingleChildTile : public platform::ComObject<ITile> {
  public:
    HRESULT Add(ITile* child) override;

  protected:
    TilePtr child_;
};

/// A window (or nothing) with a stored size, and an optional child placed at the same corner.
class FrameTile : public SingleChildTile {
  public:
    /// `window` may be null: an empty frame only takes room.
    explicit FrameTile(TileWindow* window = nullptr) : window_(window) {}
    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override;

  protected:
    TileWindow* window_;
    int width_ = 0;
    int height_ = 0;
};

/// The tab control with its pages: the control fills the tile, and the child (the current page's layout)
/// fills the control's display area, placed at (0, 0) of the page.
class PropertyPageTile final : public FrameTile {
  public:
    explicit PropertyPageTile(TabWindow* tabs) : FrameTile(tabs), tabs_(tabs) {}
    HRESULT Move(int x, int y) override;
    /// The page's child is sized when it is placed, so only the tile's own size counts.
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override;

  private:
    TabWindow* tabs_;
};

/// A group box around its child; the insets come from the box's caption.
class GroupBoxTile final : public SingleChildTile {
  public:
    explicit GroupBoxTile(TileWindow* box) : box_(box) {}
    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override;

  private:
    /// Measures the insets once: top (caption height x 5) / 4, side twice the caption's average
    /// character width.
    HRESULT measure();

    TileWindow* box_;
    bool measured_ = false;
    int topInset_ = 0;
    int sideInset_ = 0;
    int width_ = 0;
    int height_ = 0;
};

/// Forwards every operation to the tile held in `*slot`; does nothing while the slot is empty.
class IndirectTile final : public platform::ComObject<ITile> {
  public:
    explicit IndirectTile(const TilePtr* slot) : slot_(slot) {}
    HRESULT Move(int x, int y) override;
    HRESULT Add(ITile* child) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int height) override;

  private:
    ITile* held() const { return slot_ ? slot_->get() : nullptr; }
    const TilePtr* slot_;
};

}  // namespace Halyard
