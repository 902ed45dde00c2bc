// Keeping the run window visible above the host it drives.
#pragma once

#include "migrate/platform/process.h"

namespace tallyrun {

/// What keeping a window on top needs of the run window.
class OnTopWindow {
  public:
    virtual ~OnTopWindow() = default;
    virtual bool isMinimized() const = 0;
    /// Shows the window in its normal size again.
    virtual void restore() = 0;
    /// Makes the window topmost or not, without moving, sizing or activating it.
    virtual void setTopmost(bool topmost) = 0;
};

/// When the foreground window belongs to the host `pid` and the watchdog is armed: restores the run window
/// if it is minimised, then makes it topmost and at once not topmost again. True when it did so.
bool meOntop(OnTopWindow& runWindow, platform::ProcessId pid, bool watchdogArmed);

}  // namespace tallyrun
