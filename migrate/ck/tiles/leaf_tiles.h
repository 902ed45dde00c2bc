// Tiles without children: buttons, static texts, text lines, combo boxes and spacers.
#pragma once

#include <memory>

#include "migrate/ck/tiles/tile.h"

namespace Halyard {

/// A width shared by a group of buttons: each raises it to its own width, and all take the largest.
using WidthSlot = std::shared_ptr<int>;

/// A tile that takes no child.
class LeafTile : public platform::ComObject<ITile> {
  public:
    /// Leaves take no children: E_FAIL.
    HRESULT Add(ITile*) override { return internalError(); }
};

/// A push button; takes no room while its window is hidden.
class ButtonTile final : public LeafTile {
  public:
    /// A button measured from its caption: margin (cx0 + cy0) / 2 from the extent of "0"; width caption +
    /// margin, height caption + margin (or the caption's height alone without `verticalMargin`). Its width
    /// raises `shared` (may be null). E_FAIL when the caption cannot be measured.
    static HRESULT fromCaption(TileWindow* button, WidthSlot shared, bool verticalMargin, TilePtr* tile);
    /// A button of a fixed size.
    static HRESULT fixed(TileWindow* button, int width, int height, TilePtr* tile);

    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    /// Takes the width of its group instead (result 1).
    HRESULT SetWidth(int) override { return platform::S_FALSE; }
    HRESULT SetHeight(int) override { return platform::S_FALSE; }

  private:
    ButtonTile(TileWindow* button, int width, int height, WidthSlot shared)
        : button_(button), width_(width), height_(height), shared_(std::move(shared)) {}
    int width() const;

    TileWindow* button_;
    int width_;
    int height_;
    WidthSlot shared_;
};

/// A static text sized for a sample of `samples` fill characters, plus 6 each way.
class StaticTile final : public LeafTile {
  public:
    StaticTile(TileWindow* window, int samples, char fill = 'X')
        : window_(window), samples_(samples), fill_(fill) {}
    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    /// Resizes the window; the tile still measures its sample.
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int) override { return platform::S_FALSE; }

  private:
    HRESULT measure();
    TileWindow* window_;
    int samples_;
    char fill_;
    bool measured_ = false;
    Extent size_;
    int windowWidth_ = -1;
};

/// One line of text (a file name): the width it is given, (text height x 4) / 3 high.
class TextLineTile final : public LeafTile {
  public:
    explicit TextLineTile(TileWindow* window) : window_(window) {}
    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int) override { return platform::S_FALSE; }

  private:
    HRESULT measure();
    TileWindow* window_;
    int width_ = 0;
    int height_ = -1;
};

/// A drop-down combo box: the width it is given, (field height x 4) / 3 high; its window is placed with
/// room for `rows` items below the field.
class ComboBoxTile final : public LeafTile {
  public:
    ComboBoxTile(TileWindow* window, int rows) : window_(window), rows_(rows) {}
    HRESULT Move(int x, int y) override;
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int width) override;
    HRESULT SetHeight(int) override { return platform::S_FALSE; }

  private:
    HRESULT measure();
    TileWindow* window_;
    int rows_;
    int width_ = 0;
    int height_ = -1;
    int itemHeight_ = 0;
};

/// Empty room of a fixed size; ignores children.
class SpacerTile final : public platform::ComObject<ITile> {
  public:
    SpacerTile(int width, int height) : width_(width), height_(height) {}
    HRESULT Move(int, int) override { return platform::S_OK; }
    HRESULT Add(ITile*) override { return platform::S_OK; }
    HRESULT AddWidth(int* total) override;
    HRESULT AddHeight(int* total) override;
    HRESULT SetWidth(int) override { return platform::S_FALSE; }
    HRESULT SetHeight(int) override { return platform::S_FALSE; }

  private:
    int width_;
    int height_;
};

}  // namespace Halyard
