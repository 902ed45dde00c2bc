// The item icons: thirteen 16 x 16 images in one 208 x 16 strip of sixteen colours, pure green showing
// through, and which image each item status selects.
#pragma once

#include <cstdint>
#include <optional>

namespace Halyard {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

/// The icon strip, as drawn for this program.
class StatusImageList {
  public:
    static constexpr int kImageSize = 16;
    static constexpr int kImageCount = 13;
    static constexpr int kWidth = kImageSize * kImageCount;  // 208
    static constexpr int kHeight = kImageSize;
    /// Pixels of this colour are transparent.
    static constexpr Rgb kTransparent{0, 255, 0};

    /// The colour of the strip's pixel at (x, y); the transparent colour outside the strip.
    static Rgb pixel(int x, int y);
    /// The sixteen colours the strip is drawn in.
    static const Rgb* palette();

    /// The image of an item status: 2..11 select 1..10, 13 and 14 select 11 and 12, any other status
    /// image 0; nullopt for 12, which leaves the icon as it is.
    static std::optional<int> imageFor(std::int32_t status);
};

}  // namespace Halyard
