// The tick loop on the calling thread.
#include "migrate/tallyrun/tr_tick_loop.h"

#include "migrate/platform/ui_services.h"

namespace tallyrun {

bool trTickLoop::run(const std::function<void()>& tick, const std::function<bool()>& keepGoing) {
    while (keepGoing()) {
        if (!enabled_) return false;
        platform::ui().pauseMs(intervalMs_);
        if (enabled_) tick();
    }
    return true;
}

}  // namespace tallyrun
