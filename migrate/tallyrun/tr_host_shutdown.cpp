// The shutdown procedure with its ladder of ever stronger requests to quit.
#include "migrate/tallyrun/tr_host_shutdown.h"

#include <algorithm>

#include "migrate/platform/clock.h"
#include "migrate/platform/desktop_client.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_host_dialogs.h"
#include "migrate/tallyrun/tr_host_input.h"
#include "migrate/tallyrun/tr_host_process.h"

namespace tallyrun {

namespace {

std::int64_t now() {
    return platform::clock().nowMs();
}

/// How often a pause of the shutdown looks whether the host has ended.
constexpr int kEndCheckMs = 10;

/// Pauses `ms`, or less when the process ends meanwhile.
void pauseWhileAlive(ProcessId pid, int ms) {
    vexaWaitForEnd(pid, ms, kEndCheckMs);
}

void closeMainWindow(ProcessId pid, const HostTimings& t) {
    BnsWnd::closeWindow(vexaMainWindow(pid));
    pauseWhileAlive(pid, t.longPauseMs);
}

/// The first dialog on the desktop whose caption contains "vexa" and that belongs to the host or to a process
/// it started. Another runner's host may show such a dialog too: that one is left to its own runner.
Hwnd familyVexaDialog(ProcessId pid) {
    const std::vector<ProcessId> family = vexaProcessFamily(pid);
    for (Hwnd h : BnsWnd::desktopWindows()) {
        if (platform::ifind(BnsWnd::caption(h), "vexa") == std::string::npos || !isDialog(h)) continue;
        if (std::find(family.begin(), family.end(), BnsWnd::windowProcess(h)) != family.end()) return h;
    }
    return 0;
}

}  // namespace

bool vexaShutdown(ProcessId pid, const HostTimings& t) {
    const auto finish = [pid] {
        const bool ended = !vexaProcessAlive(pid);
        if (ended) platform::desktop::removeStaleSocket(pid);
        return ended;
    };
    if (!vexaProcessAlive(pid)) return finish();

    const std::int64_t start = now();
    const auto withinLimit = [&](std::int64_t from) { return now() - from < t.ladderLimitMs; };
    if (vexaResponds(pid, t) && vexaIsIdle(pid)) closeMainWindow(pid, t);
    // Bounded by the ladder limit: a dialog that no button closes would otherwise hold the runner for ever.
    while (vexaProcessAlive(pid) && withinLimit(start) && vexaResponds(pid, t) && !vexaIsIdle(pid)) {
        const bool idle = vexaDismissDialogs(pid, false, t);
        pauseWhileAlive(pid, t.longPauseMs);
        if (idle) closeMainWindow(pid, t);
    }

    const std::int64_t ladderStart = now();
    for (int step = 0; step < 4; ++step) {
        if (!vexaProcessAlive(pid) || !withinLimit(ladderStart) || !vexaDismissDialogs(pid, false, t)) break;
        switch (step) {
            case 0:
                vexaSendKeys(pid, "{BACKSPACE}{BACKSPACE}", false, t);
                pauseWhileAlive(pid, t.longPauseMs);
                break;
            case 1:
                vexaSendKeys(pid, "{ESC}{ESC}{ESC}", false, t);
                pauseWhileAlive(pid, t.halfPauseMs);
                break;
            case 2:
                BnsWnd::closeWindow(vexaMainWindow(pid));
                pauseWhileAlive(pid, t.halfPauseMs);
                break;
            default:
                vexaSendKeys(pid, "{ESC}{ESC}{ESC}", false, t);
                vexaSendKeys(pid, "(qzt-tr-isaidquit){ENTER}", true, t);
                break;
        }
    }

    if (vexaProcessAlive(pid)) {
        if (const Hwnd dialog = familyVexaDialog(pid)) {
            BnsWnd::closeWindow(dialog);
            pauseWhileAlive(pid, t.longPauseMs);
        }
    }
    while (vexaProcessAlive(pid) && withinLimit(ladderStart)) {
        vexaDismissDialogs(pid, false, t);
        pauseWhileAlive(pid, t.longPauseMs);
    }
    if (vexaProcessAlive(pid)) {
        vexaTerminate(pid);
        pauseWhileAlive(pid, t.longPauseMs);
    }
    return finish();
}

}  // namespace tallyrun
