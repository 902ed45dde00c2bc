// Positions in the editor's text: a 0-based line and a 0-based byte column.
#pragma once

#include <compare>

namespace kvz {

struct TextPosition {
    int line = 0;
    int column = 0;
    auto operator<=>(const TextPosition&) const = default;
};

}  // namespace kvz
