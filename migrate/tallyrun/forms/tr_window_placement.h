// The main window's placement, kept in the registry under "Application Window".
#pragma once

#include <optional>
#include <string>

namespace tallyrun {

inline constexpr char kApplicationWindowKey[] =
    "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Tallyrun\\Application Window";

/// Window states stored as "Show".
inline constexpr int kShowNormal = 0;
inline constexpr int kShowMinimized = 1;
inline constexpr int kShowMaximized = 2;

struct trWindowPlacement {
    int left = 0, top = 0, width = 0, height = 0;
    int show = kShowNormal;
    bool operator==(const trWindowPlacement&) const = default;
};

/// The stored placement: "Position" holds left, top, width and height separated by blanks; anything else
/// there (a missing or non-numeric word, a size that is not positive) gives nullopt. "Show" defaults to
/// normal and is kept to the three states.
std::optional<trWindowPlacement> trLoadPlacement();
/// Stores a placement under the key; false when the store could not be written.
bool trSavePlacement(const trWindowPlacement& placement);

}  // namespace tallyrun
