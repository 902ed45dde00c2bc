// Cleaning up after a runner that died.
#include "migrate/tallyrun/tr_run_leftovers.h"

#include <filesystem>
#include <fstream>

#include "migrate/platform/desktop_client.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_runlog.h"
#include "migrate/tallyrun/tr_runlog_setting.h"
#include "migrate/tallyrun/tr_start_script.h"

namespace tallyrun {

namespace {

/// Whether process `pid` runs `executable` (the first word of its command line), so that a process that
/// merely got the id of a host that ended long ago is left alone.
bool runs(platform::ProcessId pid, const std::string& executable) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return !executable.empty() && first == executable;
}

}  // namespace

void trCleanDeadRunner(const trRunnerState& dead) {
    if (const platform::ProcessId host = dead.host; host > 0) {
        // A host of a runner that did not yet make its hosts end with it.
        if (vexaProcessAlive(host) && runs(host, dead.hostExecutable)) vexaTerminate(host);
        std::error_code ec;
        if (!vexaProcessAlive(host)) {
            trcatch::removeHostChannel(host);
            // An orphaned host may stay a zombie until its new parent collects it; it serves nothing.
            if (!platform::desktop::removeStaleSocket(host))
                std::filesystem::remove(platform::desktop::socketPath(host), ec);
            std::filesystem::remove(VexaTmpScrFilename(host), ec);
        }
    }
    if (dead.runner > 0) {
        // The start-up script bears the runner's process id as the host-side script bears the host's.
        std::error_code ec;
        std::filesystem::remove(VexaTmpScrFilename(dead.runner), ec);
        delDir(trRunnerLogFolder(dead.runner));
    }
    // The host log setting the dead runner switched goes back unless a live runner still uses it.
    trHostLogReleaseDead();
}

}  // namespace tallyrun
