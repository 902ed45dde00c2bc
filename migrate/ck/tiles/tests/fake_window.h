// A window for tile tests: a fixed-pitch font of 8 x 16 pixels, and the rectangle it was last placed at.
#pragma once

#include <string>

#include "migrate/ck/tiles/tile.h"

namespace Halyard::testing {

class FakeWindow : public TabWindow {
  public:
    explicit FakeWindow(std::string text = {}, bool shown = true) : text_(std::move(text)), shown_(shown) {}

    void place(const Rect& r) override {
        rect = r;
        ++placed;
    }
    bool isShown() const override { return shown_; }
    std::string text() const override { return text_; }
    std::optional<Extent> textExtent(const std::string& s) const override {
        if (!measurable) return std::nullopt;
        return Extent{8 * static_cast<int>(s.size()), 16};
    }
    /// A tab strip 24 pixels high over a frame 2 pixels wide.
    Rect displayArea(int width, int height) const override { return {2, 24, width - 4, height - 26}; }

    Rect rect;
    int placed = 0;
    bool measurable = true;

  private:
    std::string text_;
    bool shown_;
};

}  // namespace Halyard::testing
