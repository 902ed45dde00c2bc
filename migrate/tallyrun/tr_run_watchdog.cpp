// The watchdog: the tick with its one-second procedure, the dialog check and the time-out, and the switch
// "Active" that arms it.
#include <algorithm>

#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"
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
    host_->keepAbove(view_, hostPid(), fields_.trActive);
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
    noteHostTempFiles();
    VexaMessageGet();
}

void trRunEngine::noteHostTempFiles() {
    for (std::string& file : host_->tempFiles(hostPid()))
        if (std::find(hostTempFiles_.begin(), hostTempFiles_.end(), file) == hostTempFiles_.end())
            hostTempFiles_.push_back(std::move(file));
}

void trRunEngine::dialogcatcher_qztTimer() {
    if (!fields_.trActive) return;
    lastDialogCheckMs_ = now();
    const platform::ProcessId pid = hostPid();

    if (!host_->alive(pid)) {
        pauseWhileRunning(timings_.dismissPauseMs);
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

    const trHostDialog shown = host_->dialog(pid);
    if (!shown.showing || shown.hostOwn) return;
    setActive(false);
    VexaMessageHandler(pid, "dialog", trMsgText(142, {shown.texts}));
    for (int attempt = 0; attempt < timings_.dismissAttempts && host_->dialog(pid).showing; ++attempt) {
        host_->dismissDialogs(pid);
        if (!pauseWhileRunning(timings_.dismissPauseMs) || !host_->alive(pid)) break;
    }
    // Stopped meanwhile: the host is shut down once this tick is done.
    if (!runState().running) return;
    const trHostDialog left = host_->dialog(pid);
    if (left.showing && host_->alive(pid)) {
        VexaMessageHandler(pid, "*error*", trMsgText(143, {left.texts}));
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
        RunEvent(hostReported_ ? trMsgText(209) : trMsgText(kMsgSilentHostTimeOut, {trcatch::kTrCatchProgId}),
                 true, true);
    VexaKill();
    VexaStart();
}

}  // namespace tallyrun
