// The watchdog: the tick with its one-second procedure, the dialog check and the time-out, and the switch
// "Active" that arms it.
#include <algorithm>

#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/tr_host_dialogs.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_host_windows.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_run_engine.h"

namespace tallyrun {

void trRunEngine::Timer3_Timer() {
    // A tick that arrives while the engine waits inside its own work is not taken.
    if (depth_ > 0) return;
    entry([this] {
        const RunState& rs = runState();
        if (!rs.running) return VexaKill();
        if (!fields_.trActive) return tick_.setEnabled(false);
        // Armed with no host: a start failed, and the run goes on with the next drawing.
        if (hostPid() == 0) {
            setActive(false);
            return VexaStart();
        }
        if (secondsSince(lastTickMs_) > 0) OneSecondTimer();
        if (startPending_) return;
        if (rs.running && secondsSince(lastDialogCheckMs_) > timings_.dialogCheckSeconds)
            dialogcatcher_qztTimer();
        if (startPending_) return;
        if (rs.running && secondsSince(lastActivityMs_) >= timeOutSeconds_) trtimer_qztTimer();
    });
}

void trRunEngine::resetWatchdog() {
    tick_.setInterval(timings_.resetTickMs);
    int seconds = timings_.defaultTimeOutSeconds;
    const std::string& text = fields_.trTimeOutInterval;
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        seconds = std::stoi(text.substr(0, 9));
    timeOutSeconds_ = seconds;
    lastMessageType_.clear();
}

void trRunEngine::setActive(bool checked) {
    if (fields_.trActive == checked) return;
    fields_.trActive = checked;
    trActive_Click();
}

void trRunEngine::trActive_Click() {
    if (!runState().running) {
        stopTimers();
        fields_.trActive = false;
    } else if (fields_.trActive) {
        startTimers();
    } else {
        stopTimers();
    }
    show();
}

void trRunEngine::startTimers() {
    fields_.Text1 = fields_.trTimeOutInterval;
    lastActivityMs_ = now();
    tick_.setEnabled(true);
}

void trRunEngine::stopTimers() {
    fields_.Text1 = fields_.trTimeOutInterval;
    tick_.setEnabled(false);
}

void trRunEngine::bringAboveHost() {
    meOntop(view_, hostPid(), fields_.trActive);
}

void trRunEngine::OneSecondTimer() {
    if (!fields_.trActive) return;
    bringAboveHost();
    lastTickMs_ = now();
    fields_.Text1 =
        std::to_string(std::max<std::int64_t>(0, timeOutSeconds_ - secondsSince(lastActivityMs_)));
    fields_.trCurDwgTime = std::to_string(secondsSince(hostStartMs_));
    fields_.trRunTime = std::to_string(secondsSince(runStartMs_));
    show();
    VexaMessageGet();
}

void trRunEngine::dialogcatcher_qztTimer() {
    if (!fields_.trActive) return;
    lastDialogCheckMs_ = now();
    const platform::ProcessId pid = hostPid();

    if (!vexaProcessAlive(pid)) {
        platform::ui().pauseMs(timings_.dismissPauseMs);
        // What the host posted before it ended is read first: a host that reported "done" and ended by
        // itself has finished its drawing, it did not disappear.
        VexaMessageGet();
        if (startPending_ || !runState().running) return;
        if (fields_.trActive) {
            setActive(false);
            VexaMessageHandler(pid, "*error*", trMsgText(189));
        }
        VexaKill();
        return VexaStart();
    }

    if (!vexaDialog(pid) || isHostOwnDialog(vexaActiveWindow(pid))) return;
    setActive(false);
    const Hwnd active = vexaActiveWindow(pid);
    VexaMessageHandler(pid, "dialog",
                       trMsgText(142, {trGetDialogStrings(active ? active : vexaDialog(pid))}));
    for (int attempt = 0; attempt < timings_.dismissAttempts && vexaDialog(pid); ++attempt) {
        vexaDismissDialogs(pid, true, timings_.host);
        platform::ui().pauseMs(timings_.dismissPauseMs);
        if (!vexaProcessAlive(pid)) break;
    }
    const Hwnd left = vexaDialog(pid);
    if (left && vexaProcessAlive(pid)) {
        VexaMessageHandler(pid, "*error*", trMsgText(143, {trGetDialogStrings(left)}));
        // The dialog holds the host for good, and every check of "Active" would restart the time-out count:
        // the host is shut down (terminated after the shutdown's limits) and the run goes on.
        VexaKill();
        return VexaStart();
    }
    setActive(true);
}

void trRunEngine::trtimer_qztTimer() {
    std::string project;
    if (!trRunProjectFile(project)) {
        // Nothing could ever be recorded again: the run ends.
        setActive(false);
        runState().running = false;
        return;
    }
    if (!fields_.trActive) return;
    setActive(false);
    if (platform::iequals(lastMessageType_, "*error*"))
        RunEvent(trMsgText(208), false, true);
    else
        RunEvent(trMsgText(209), true, true);
    VexaKill();
    VexaStart();
}

}  // namespace tallyrun
