// The host process: creating it in its start folder, telling whether it lives, waiting for its end,
// terminating it.
#pragma once

#include <string>
#include <vector>

#include "migrate/platform/process.h"

namespace tallyrun {

using platform::ProcessId;

/// Starts the host executable with `args` in `startFolder` (the runner's current folder when empty; a
/// trailing '/' is removed). The host runs in a process group of its own and is killed when the thread that
/// started it ends (the runner's user-interface thread: so when the runner ends, even killed). Returns the
/// process id, or 0 with `error` filled when the executable does not exist, the folder does not exist, or
/// the process cannot be created or run.
ProcessId vexaCreateProcess(const std::string& executable, const std::vector<std::string>& args,
                            std::string startFolder, std::string* error);
/// True while the process exists and has not ended; a process id of 0 never lives.
bool vexaProcessAlive(ProcessId pid);
/// Waits at most `maxMs` for the process to end, checking every `pollMs`. True while it still runs.
bool vexaWaitForEnd(ProcessId pid, int maxMs, int pollMs = 100);
/// Ends a living process at once. True when it lived and is gone afterwards.
bool vexaTerminate(ProcessId pid);
/// The process `pid` and every living process it started, directly or through others; empty when `pid` does
/// not live.
std::vector<ProcessId> vexaProcessFamily(ProcessId pid);

}  // namespace tallyrun
