// Bringing the run window above the host without taking the focus from it.
#include "migrate/tallyrun/tr_on_top.h"

#include "migrate/tallyrun/bns_wnd.h"

namespace tallyrun {

bool meOntop(OnTopWindow& runWindow, platform::ProcessId pid, bool watchdogArmed) {
    if (!watchdogArmed || pid == 0 || BnsWnd::windowProcess(BnsWnd::foregroundWindow()) != pid) return false;
    if (runWindow.isMinimized()) runWindow.restore();
    runWindow.setTopmost(true);
    runWindow.setTopmost(false);
    return true;
}

}  // namespace tallyrun
