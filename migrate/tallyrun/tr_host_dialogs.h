// Dismissing the dialogs the host shows.
#pragma once

#include "migrate/tallyrun/tr_host_windows.h"

namespace tallyrun {

/// Up to twenty rounds while the host is not idle, each on its active window: stop when there is none or it
/// does not respond; with `leaveHostDialog`, stop at the host's own ten-control dialog; a seven-control
/// dialog (four buttons, three static texts) gets its fourth and then its first button pressed; a dialog
/// still active with exactly three buttons and a static text gets its second button pressed; one still
/// active gets WM_CLOSE; one still active then gets its buttons "cancel", "&close", "ok" and "&yes" pressed
/// in that order, each only while it is still active. True when the host is idle afterwards.
bool vexaDismissDialogs(ProcessId pid, bool leaveHostDialog, const HostTimings& t = {});

}  // namespace tallyrun
