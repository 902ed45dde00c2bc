// Reading and writing the main window's placement.
#include "migrate/tallyrun/forms/tr_window_placement.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "migrate/tallyrun/tr_registry.h"

namespace tallyrun {

namespace {

std::optional<int> number(const std::string& word) {
    int value = 0;
    // The whole word must be an int, so a '+', a fraction or trailing text gives nullopt.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<trWindowPlacement> trLoadPlacement() {
    std::istringstream words(qzt_RegistryRead(kApplicationWindowKey, "Position", ""));
    std::vector<int> values;
    for (std::string word; words >> word;) {
        const auto value = number(word);
        // One bad word rejects the whole placement rather than keeping the rest.
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    // Exactly four numbers with a positive width and height are needed. "10 20 0 300" fails on its
    // zero width.
    if (values.size() != 4 || values[2] <= 0 || values[3] <= 0) return std::nullopt;
    trWindowPlacement placement{values[0], values[1], values[2], values[3], kShowNormal};
    const auto show = number(qzt_RegistryRead(kApplicationWindowKey, "Show", "0"));
    // A missing "Show" reads as "0", which is normal. A value outside normal to maximized keeps
    // normal.
    if (show && *show >= kShowNormal && *show <= kShowMaximized) placement.show = *show;
    return placement;
}

bool trSavePlacement(const trWindowPlacement& p) {
    const std::string position = std::to_string(p.left) + " " + std::to_string(p.top) + " " +
                                 std::to_string(p.width) + " " + std::to_string(p.height);
    // The && stops after a failed "Position" write, so "Show" is not written then. "Position" is
    // stored as a string and "Show" as a number.
    return qzt_RegistryWrite(kApplicationWindowKey, "Position", position, kRegString) &&
           qzt_RegistryWrite(kApplicationWindowKey, "Show", std::to_string(p.show), kRegNumber);
}

}  // namespace tallyrun
