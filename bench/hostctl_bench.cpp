// Host process control against the stand-in host: the time from process creation until the host is
// ready (its active window answers a paint message), the time from "done" until the process has ended
// through the shutdown procedure with the runner's own waits, and the round trip of a paint request to
// an idle host. Medians, with the spread.
//   hostctl_bench [RUNS [PAINTS]]   (defaults 20 and 1000)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "migrate/platform/desktop_client.h"
#include "migrate/tallyrun/tr_host_shutdown.h"
#include "migrate/tallyrun/tr_host_windows.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/wait_until.h"

namespace {

using migrate::testing::StandinHost;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

/// The report goes here; the hosts' own output (their command lines) is dropped.
FILE* g_out = stdout;

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::fprintf(g_out, "%-44s median %8.3f ms   min %8.3f   max %8.3f   (%zu runs)\n", what,
                 ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int paints = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    g_out = fdopen(::dup(1), "w");
    if (FILE* null = std::freopen("/dev/null", "w", stdout); !null) return 1;
    StandinHost host;
    std::vector<double> ready, ended;
    for (int i = 0; i < runs; ++i) {
        const double start = nowMs();
        const tallyrun::ProcessId pid = host.start("SETVAR CLAYER 0\nSAVE\n");
        if (!migrate::testing::waitUntil([&] { return tallyrun::vexaResponds(pid); }, 30000)) {
            std::fprintf(stderr, "hostctl_bench: host %d never became ready\n", pid);
            return 1;
        }
        ready.push_back(nowMs() - start);
        if (!host.waitForMessage(pid, "done", 30000)) {
            std::fprintf(stderr, "hostctl_bench: host %d sent no \"done\"\n", pid);
            return 1;
        }
        const double done = nowMs();
        if (!tallyrun::vexaShutdown(pid)) {
            std::fprintf(stderr, "hostctl_bench: host %d did not end\n", pid);
            return 1;
        }
        ended.push_back(nowMs() - done);
    }
    report("process creation until ready", ready);
    report("\"done\" until ended by the shutdown procedure", ended);

    const tallyrun::ProcessId idle = host.start("");
    if (!host.waitForMessage(idle, "done", 30000) ||
        !migrate::testing::waitUntil([&] { return tallyrun::vexaResponds(idle); }, 30000))
        return 1;
    const tallyrun::Hwnd active = tallyrun::vexaActiveWindow(idle);
    std::vector<double> roundTrips;
    for (int i = 0; i < paints; ++i) {
        const double start = nowMs();
        if (!platform::desktop::sendPaint(active, 1000)) {
            std::fprintf(stderr, "hostctl_bench: paint request not answered\n");
            return 1;
        }
        roundTrips.push_back(nowMs() - start);
    }
    report("paint request round trip to an idle host", roundTrips);
    tallyrun::vexaShutdown(idle);
    return 0;
}
