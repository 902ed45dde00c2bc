// The waits and limits of host process control. The defaults are the runner's; tests pass shorter ones.
#pragma once

namespace tallyrun {

struct HostTimings {
    /// Time-out of each message sent to a host window (paint, WM_COPYDATA, a key).
    int messageMs = 100;
    /// How long a window is given to answer a paint message before it counts as not responsive.
    int responsiveMs = 1000;
    /// Pause after a pressed button, a typed character, a focus change, a dialog round; poll of waits.
    int shortPauseMs = 100;
    /// Pause after the shutdown ladder's ESC and WM_CLOSE steps.
    int halfPauseMs = 500;
    /// Pause after each WM_CLOSE of the shutdown, each dismissal pass after the ladder, and termination.
    int longPauseMs = 1000;
    /// How long a window is brought to the foreground before text is typed into it.
    int foregroundMs = 2000;
    /// How long the shutdown ladder and the dismissal passes after it may take before the host is terminated.
    int ladderLimitMs = 60000;
};

}  // namespace tallyrun
