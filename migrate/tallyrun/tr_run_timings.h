// The waits and limits of the run engine. The defaults are the runner's; tests and benchmarks pass shorter
// ones through the same code.
#pragma once

#include "migrate/tallyrun/tr_host_timings.h"

namespace tallyrun {

struct trRunTimings {
    /// The tick's interval as designed, and its interval after every reset of the watchdog.
    int designedTickMs = 1000;
    int resetTickMs = 250;
    /// A dialog check runs once more than this many whole seconds have passed since the last one.
    int dialogCheckSeconds = 4;
    /// How long a starting host is waited for before it counts as failed, and the pause between looks.
    int startWaitMs = 120000;
    int startPollMs = 100;
    /// How long the host is given to end by itself after it reported "done".
    int doneWaitMs = 5000;
    /// Attempts to dismiss a dialog, and the pause after each (also before "Vexa disappeared" is told).
    int dismissAttempts = 3;
    int dismissPauseMs = 1000;
    /// Time-out of writing the start-up script.
    int scriptWriteTimeoutMs = 5000;
    /// The time-out when the project's "TimeOut" is not a number, in seconds.
    int defaultTimeOutSeconds = 45;
    /// The waits of host process control (start, dismissal, shutdown).
    HostTimings host;
};

}  // namespace tallyrun
