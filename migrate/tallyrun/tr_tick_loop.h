// A tick source without an event loop: runs the engine's ticks on the calling thread, pausing on the process
// clock between them. Drives runs in tests, benchmarks and tools without windows.
#pragma once

#include <functional>

#include "migrate/tallyrun/tr_run_view.h"

namespace tallyrun {

class trTickLoop final : public trTickSource {
  public:
    void setInterval(int ms) override { intervalMs_ = ms; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    int interval() const { return intervalMs_; }
    bool enabled() const { return enabled_; }

    /// Calls `tick` every interval (pausing through the user-interface services, so that a virtual clock
    /// advances) while `keepGoing` holds. Returns false when the tick is switched off while `keepGoing`
    /// still holds: nothing would ever happen again.
    bool run(const std::function<void()>& tick, const std::function<bool()>& keepGoing);

  private:
    int intervalMs_ = 1000;
    bool enabled_ = false;
};

}  // namespace tallyrun
