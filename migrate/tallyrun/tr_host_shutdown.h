// Shutting the host down at the end of a drawing: WM_CLOSE, dismissing dialogs, the quit ladder, and
// termination after the limits.
#pragma once

#include "migrate/tallyrun/tr_host_windows.h"

namespace tallyrun {

/// Ends the host process and returns true when it has ended:
/// 1. a host that does not live has ended;
/// 2. a responding idle host gets WM_CLOSE on its main window; while it lives and responds but is not idle
///    its dialogs are dismissed, and once idle it gets WM_CLOSE again;
/// 3. while it lives within the ladder limit and is idle after dismissing its dialogs, the ladder: two
///    backspaces; three ESC; WM_CLOSE; three ESC and then "(qzt-tr-isaidquit)" with Enter as direct text;
/// 4. a dialog whose caption contains "vexa" of the host or of a process it started gets WM_CLOSE (another
///    runner's host is left alone);
/// 5. until the host ends or the ladder limit passes, its dialogs are dismissed again and again;
/// 6. then it is terminated.
/// Every pause ends early once the process has ended. The host's desktop socket is removed afterwards.
bool vexaShutdown(ProcessId pid, const HostTimings& t = {});

}  // namespace tallyrun
