// Starting the host on the next drawing: check-out, start-up script, process creation and the wait until the
// host is ready.
#include <filesystem>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_host_lookup.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_engine.h"
#include "migrate/tallyrun/tr_start_folder.h"
#include "migrate/tallyrun/tr_start_script.h"

namespace tallyrun {

void trRunEngine::startNextDrawing() {
    if (!fields_.visible) return;
    RunState& rs = runState();
    if (!rs.running || rs.stopping) return endRun();
    // The host of the last drawing is shut down and cleaned up before the next one starts.
    if (hostPid() != 0) {
        VexaKill();
        if (!rs.running) return;
    }
    setActive(false);
    resetWatchdog();

    const std::string executable = VexaExecutable();
    std::error_code ec;
    if (executable.empty() || !std::filesystem::is_regular_file(executable, ec)) {
        trMsgBox(146);
        return endRun();
    }
    std::string project;
    if (!trRunProjectFile(project)) return endRun();
    const std::string script = platform::trim(ProjectPropGet(project, "scriptfile"));
    const std::string scriptFound = trFileFind(script);
    if (scriptFound.empty()) {
        trMsgBox(147, {script});
        return endRun();
    }
    runLog_.setLogging(platform::trim(ProjectPropGet(project, "ScrLogOn")) == "-1",
                       platform::trim(ProjectPropGet(project, "ScrLogFile")));

    std::string drawing;
    if (!trRunNextDwg(drawing)) {
        RunEvent("Stop project run: " + trNowText(), false, true);
        return endRun();
    }
    recordProgress(0, dwgKey_);
    errorFlag_ = false;

    fields_.trCurDwgTime = "0";
    const std::string startScript = TmpScrFilename();
    if (!FileWriteLines(startScript, trStartScriptLines(trSupportScriptPath(), scriptFound),
                        timings_.scriptWriteTimeoutMs)) {
        trMsgBox(148, {startScript});
        return endRun();
    }
    fields_.trStatus.clear();
    RunEvent(trMsgText(149), true, true);
    if (!rs.running) return endRun();

    const platform::ProcessId pid = createHost(executable, startScript);
    if (pid == 0) {
        trMsgBox(151);
        return endRun();
    }

    runLog_.setDrawing(drawing);
    const bool ready = VexaWaitForStart(pid, timings_.startWaitMs);
    // A stop or a vanished project during the wait: the run is wound down once this call is done.
    if (!rs.running || startPending_) return;
    if (ready) {
        hostStartMs_ = now();
        bringAboveHost();
        setActive(true);
        return;
    }
    RunEvent(trMsgText(150), true, true);
    VexaKill();
    // The failure stays the drawing's status: no later event of this run is recorded for it. The watchdog
    // carries the run on to the next drawing.
    fields_.trDwgName.clear();
    dwgKey_.clear();
    setActive(true);
}

platform::ProcessId trRunEngine::createHost(const std::string& executable, const std::string& startScript) {
    fields_.trStopEnabled = false;
    hostReported_ = false;
    runLog_.VexaTempLogOn();
    show();
    platform::ui().processEvents();
    std::string error;
    const platform::ProcessId pid =
        host_->start(executable, hostapi::commandArguments(fields_.trDwgName, startScript),
                     trVexaStartFolder(fields_.trDwgName), &error);
    fields_.trVexaProcID = std::to_string(pid);
    if (pid != 0) recordProgress(pid, dwgKey_);
    fields_.trStopEnabled = true;
    show();
    if (pid == 0) {
        // Nothing was started: the host's log setting goes back and the start-up script goes away.
        runLog_.VexaTempLogOff();
        std::error_code ec;
        std::filesystem::remove(startScript, ec);
    }
    return pid;
}

bool trRunEngine::trRunNextDwg(std::string& drawing) {
    std::string project;
    trRunProjectFile(project);
    fields_.trDwgName.clear();
    dwgKey_.clear();
    const RunState& rs = runState();
    for (;;) {
        RunEvent(trMsgText(152), false, true);
        std::string taken, failure;
        bool complete = false;
        ProjectDwgCheckOut(project, taken, complete, &failure);
        if (taken.empty()) {
            setActive(false);
            if (rs.running && !rs.stopping) {
                if (complete)
                    RunEvent(trMsgText(154, {trNowText()}), false, true);
                else if (!failure.empty())
                    trMsgBoxText(trMsgText(155) + "\n" + failure);
                else
                    trMsgBox(155);
            }
            RunEvent("Done.");
            return false;
        }
        const std::string found = trFileFind(taken);
        dwgKey_ = taken;
        if (!found.empty()) {
            drawing = found;
            fields_.trDwgName = found;
            RunEvent("Done.");
            return true;
        }
        // A drawing that is not there keeps this as its status, so that it is not left as taken.
        RunEvent(trMsgText(153, {taken}), true, true);
        dwgKey_.clear();
    }
}

bool trRunEngine::VexaWaitForStart(platform::ProcessId pid, int maxWaitMs) {
    const std::int64_t begin = now();
    for (;;) {
        if (!fields_.visible || !runState().running) return false;
        bringAboveHost();
        if (VexaMessageGet()) return true;
        if (!host_->alive(pid) || now() - begin > maxWaitMs + 10) return false;
        if (host_->dialog(pid).showing) return true;  // the dialog check deals with it
        if (host_->ready(pid)) {
            RunEvent("Done.");
            return true;
        }
        platform::ui().pauseMs(timings_.startPollMs);
    }
}

}  // namespace tallyrun
