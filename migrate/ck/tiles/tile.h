// Tiles: reference-counted pieces of a page layout that measure themselves, take their final size and
// place their window or children. Also the small window interface the tiles place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "migrate/platform/com.h"

namespace Halyard {

using platform::HRESULT;

struct Extent {
    int cx = 0;
    int cy = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

/// A window as the tiles see it: where it goes, whether it is shown and how its texts measure.
class TileWindow {
  public:
    virtual ~TileWindow() = default;
    /// Places the window at `r`, relative to its parent.
    virtual void place(const Rect& r) = 0;
    virtual bool isShown() const = 0;
    /// The window's own text (a button's caption, a group box's title).
    virtual std::string text() const = 0;
    /// The extent of `text` in the window's font; nullopt when it cannot be measured.
    virtual std::optional<Extent> textExtent(const std::string& text) const = 0;
};

/// The tabbed control holding property pages: a window whose pages show in its display area.
class TabWindow : public TileWindow {
  public:
    /// The display area of pages (relative to the tab control) when the control has the size w x h.
    virtual Rect displayArea(int width, int height) const = 0;
};

/// A tile. Results: negative for failure (the text is this thread's error information), 0 for success, 1
/// when a size was not taken.
class ITile : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{9193DB20-6C61-11D1-AC97-0060B03C11D8}");
    /// Places the tile's top-left corner at (x, y) and moves its window or children.
    virtual HRESULT Move(int x, int y) = 0;
    /// Attaches a child (containers add it to their list, single-child tiles replace theirs); leaf tiles
    /// fail.
    virtual HRESULT Add(ITile* child) = 0;
    /// Adds the tile's current width to `*total`.
    virtual HRESULT AddWidth(int* total) = 0;
    /// Adds the tile's current height to `*total`.
    virtual HRESULT AddHeight(int* total) = 0;
    virtual HRESULT SetWidth(int width) = 0;
    virtual HRESULT SetHeight(int height) = 0;

  protected:
    ~ITile() = default;
};

using TilePtr = platform::ComPtr<ITile>;

/// The tile's current width (0 when it cannot tell; the failure stays in the error information).
int tileWidth(ITile* tile);
int tileHeight(ITile* tile);

/// E_FAIL with "An internal error has occurred.".
HRESULT internalError();
/// E_OUTOFMEMORY with the porter's out-of-memory text.
HRESULT outOfMemory();

/// A new tile of class `T` with one reference; null when out of memory.
template <class T, class... Args>
TilePtr makeTile(Args&&... args) {
    return TilePtr::adopt(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace Halyard
