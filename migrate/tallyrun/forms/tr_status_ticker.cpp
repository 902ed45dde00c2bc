// The status window's dots.
#include "migrate/tallyrun/forms/tr_status_ticker.h"

namespace tallyrun {

bool trStatusTicker::tick() {
    if (status_.text.empty()) {
        ticks_ = 0;
        return false;
    }
    // Dots are added on ticks 4, 8, 12 and so on. A long text with no " . ." is not cut and keeps
    // growing.
    if (++ticks_ % 4 == 0) {
        if (status_.text.size() > kStatusMaxLength) {
            const auto dots = status_.text.find(" . .");
            if (dots != std::string::npos) status_.text.resize(dots);
        }
        status_.text += " .";
    }
    return true;
}

}  // namespace tallyrun
