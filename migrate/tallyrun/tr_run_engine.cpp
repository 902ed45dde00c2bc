// The run engine's life: construction, the start of a run, the entry points of the window, shutting a host
// down and ending the run.
#include "migrate/tallyrun/tr_run_engine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/tr_channel_registration.h"
#include "migrate/tallyrun/tr_host_lookup.h"
#include "migrate/tallyrun/tr_local_time.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_leftovers.h"
#include "migrate/tallyrun/tr_start_script.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

std::string trNowText() {
    return trLocalTimeText("%Y-%m-%d %H:%M:%S");
}

trRunEngine::trRunEngine(trRunView& view, trTickSource& tick, platform::Clock& clock, trRunTimings timings,
                         std::unique_ptr<trHostControl> host)
    : view_(view),
      tick_(tick),
      clock_(clock),
      timings_(timings),
      host_(host ? std::move(host) : makeDesktopHostControl(timings.host, kProgramTitle)) {
    // The tick stays off until the watchdog timers are started.
    tick_.setEnabled(false);
    tick_.setInterval(timings_.designedTickMs);
    // Registers this engine as the program's stop button.
    runState().stopButton = this;
}

trRunEngine::~trRunEngine() {
    StopButton* self = this;
    // Clears the registration only if it still names this engine, so a later engine's registration
    // is kept.
    runState().stopButton.compare_exchange_strong(self, nullptr);
    // A run cut short (the program is closing) leaves no host behind.
    if (const platform::ProcessId pid = hostPid()) {
        host_->terminate(pid);
        std::remove(TmpScrFilename().c_str());
        std::remove(VexaTmpScrFilename(pid).c_str());
        host_->release(pid);
    }
}

void trRunEngine::setProjectName(const std::string& path) {
    fields_.trProjectName = path;
    show();
}

void trRunEngine::entry(const std::function<void()>& work) {
    ++depth_;
    work();
    --depth_;
    // Only the outermost entry settles. Entries reached from pauses inside `work` only raise and
    // lower the depth.
    if (depth_ == 0) settle();
}

void trRunEngine::settle() {
    // Raising the depth keeps entry points called during the loop from settling again inside it.
    ++depth_;
    while (fields_.visible) {
        if (!runState().running) {
            // VexaKill calls Go_Away when the running flag is clear, and that hides the window, so
            // the loop ends.
            VexaKill();
            continue;
        }
        if (!startPending_) break;
        startPending_ = false;
        // startNextDrawing may call VexaStart again or clear the running flag. The next pass of
        // the loop handles either.
        startNextDrawing();
    }
    // A start asked for after the window was hidden is dropped.
    startPending_ = false;
    --depth_;
}

void trRunEngine::initProjectRun() {
    entry([this] {
        RunState& rs = runState();
        // Does nothing unless the caller set the running flag first.
        if (!rs.running) return;
        fields_.visible = true;
        rs.stopping = false;
        fields_.trStatus.clear();
        fields_.trCurDwgTime = "0";
        fields_.trRunTime = "0";
        fields_.trStopEnabled = true;
        show();

        std::string project;
        if (!trRunProjectFile(project)) {
            trMsgBox(70, {project});
            rs.running = false;
            // The running flag is already clear, so VexaKill goes on to Go_Away and the run ends.
            VexaKill();
            return;
        }
        // The hosts report through the event channel component: without it no drawing could ever finish.
        std::string notRegistered;
        if (!trEnsureChannelRegistered(&notRegistered)) {
            trMsgBoxText(notRegistered);
            rs.running = false;
            VexaKill();
            return;
        }
        fields_.caption = trMsgText(133, {project});
        const std::string timeOut = platform::trim(ProjectPropGet(project, "timeout"));
        int seconds = 0;
        // Any value that is not wholly a number falls back to the default. For example, " 30 "
        // gives 30, while "30s", an empty value or a number too big for int gives the default.
        const auto [end, ec] = std::from_chars(timeOut.data(), timeOut.data() + timeOut.size(), seconds);
        if (timeOut.empty() || ec != std::errc() || end != timeOut.data() + timeOut.size())
            seconds = timings_.defaultTimeOutSeconds;
        fields_.trTimeOutInterval = std::to_string(seconds);
        runLog_.setProject(project);
        takeOverDeadRunners(project);

        resetWatchdog();
        runStartMs_ = now();
        RunEvent("Start project run: " + trNowText(), true, true);
        // VexaStart only asks. The first drawing starts in settle once this entry returns.
        VexaStart();
    });
}

void trRunEngine::trActive_Set(bool checked) {
    entry([this, checked] { setActive(checked); });
}

void trRunEngine::tr_Stop_Click() {
    entry([this] {
        const bool wasActive = fields_.trActive;
        setActive(false);
        const int answer = trMsgBox(188, {}, platform::MB_YESNO | platform::MB_ICONQUESTION);
        // Active is paused while the question is up, then restored.
        setActive(wasActive);
        // Yes lets the current drawing finish, and the next VexaKill then ends the run. No clears
        // the running flag, so settle shuts the host down.
        if (answer == platform::IDYES)
            runState().stopping = true;
        else
            runState().running = false;
    });
}

void trRunEngine::stopRun() {
    entry([] { runState().running = false; });
}

bool trRunEngine::closeRequested() {
    // Closing is never accepted. The run can only end through the stop question or stopRun.
    if (fields_.trStopEnabled) tr_Stop_Click();
    return false;
}

void trRunEngine::disable() {
    fields_.trStopEnabled = false;
    show();
}

void trRunEngine::VexaKill() {
    RunState& rs = runState();
    // After a Yes to the stop question, the first shutdown of a host ends the run.
    if (rs.stopping) rs.running = false;
    StatusScope status(trMsgText(207));
    platform::ui().setWaitCursor(true);
    setActive(false);

    if (const platform::ProcessId pid = hostPid()) {
        // Noted before shutDown, while the host still holds its temporary files open.
        noteHostTempFiles();
        // Clearing the id first makes hostPid give 0 from here on, so the destructor will not end
        // this host again.
        fields_.trVexaProcID = "0";
        resetWatchdog();
        show();
        host_->shutDown(pid);
        std::remove(TmpScrFilename().c_str());
        std::remove(VexaTmpScrFilename(pid).c_str());
        host_->release(pid);
        runLog_.VexaTempLogOff();
        if (const std::string failure = runLog_.takeWriteFailure(); !failure.empty())
            RunEvent(failure, false, true);
        // Only the files of this runner's host, and only once it has ended: other hosts still use theirs.
        if (!host_->alive(pid)) VexaTempCleanup(hostTempFiles_);
        hostTempFiles_.clear();
        runLog_.setDrawing("");
        // Host 0 with no drawing records this runner as idle.
        recordProgress(0, "");
    }
    platform::ui().setWaitCursor(false);

    if (!rs.running) Go_Away();
    show();
}

void trRunEngine::Go_Away() {
    // The drawings left in progress are told before the flags and timers are reset.
    tellLeftInProgress();
    runState().running = false;
    setActive(false);
    stopTimers();
    host_->release(0);
    fields_.visible = false;
    show();
    // The view hears of the end only after the engine is wound down.
    view_.runEnded();
}

void trRunEngine::endRun() {
    runState().running = false;
    VexaKill();
}

void trRunEngine::takeOverDeadRunners(const std::string& project) {
    // Gathered anew for each run, so drawings from an earlier project are not told.
    leftByDeadRunners_.clear();
    trTakeOverDeadRunners([&](const trRunnerState& dead) {
        trCleanDeadRunner(dead);
        // Full paths are compared, so different spellings of the same project file match.
        if (!dead.drawing.empty() && trFullPath(dead.project) == trFullPath(project))
            leftByDeadRunners_.push_back(dead.drawing);
    });
}

void trRunEngine::recordProgress(platform::ProcessId host, const std::string& drawing) {
    trRunnerState state;
    state.runner = platform::currentProcessId();
    state.project = fields_.trProjectName;
    state.drawing = drawing;
    state.host = host;
    if (host != 0) state.hostExecutable = VexaExecutable();
    record_.update(state);
}

void trRunEngine::tellLeftInProgress() {
    if (leftByDeadRunners_.empty()) return;
    const std::vector<std::string> left = trDrawingsInProgress(fields_.trProjectName, leftByDeadRunners_);
    // Cleared so the drawings are told at most once.
    leftByDeadRunners_.clear();
    if (!left.empty()) RunEvent(trLeftInProgressText(fields_.trProjectName, left), false, true);
}

namespace {
/// The step of the engine's own waits, so that a stop ends them at once.
constexpr std::int64_t kWaitStepMs = 100;
}  // namespace

bool trRunEngine::pauseWhileRunning(int ms) {
    // Steps are at most 100 ms and the flag is checked between them. A 250 ms pause runs as 100,
    // 100 and 50.
    for (const std::int64_t until = now() + ms; runState().running;) {
        const std::int64_t left = until - now();
        if (left <= 0) return true;
        platform::ui().pauseMs(static_cast<int>(std::min(left, kWaitStepMs)));
    }
    return false;
}

void trRunEngine::waitForHostEnd(platform::ProcessId pid, int ms) {
    for (const std::int64_t until = now() + ms; runState().running;) {
        const std::int64_t left = until - now();
        // Returns when the time is up, or as soon as a step's waitForEnd gives false.
        if (left <= 0 || !host_->waitForEnd(pid, static_cast<int>(std::min(left, kWaitStepMs)))) return;
    }
}

bool trRunEngine::trRunProjectFile(std::string& path) const {
    path = fields_.trProjectName;
    std::error_code ec;
    // An empty name fails without touching the file system.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

platform::ProcessId trRunEngine::hostPid() const {
    platform::ProcessId pid = 0;
    const std::string& text = fields_.trVexaProcID;
    // Text that does not parse leaves 0, which means no host.
    std::from_chars(text.data(), text.data() + text.size(), pid);
    return pid;
}

std::int64_t trRunEngine::secondsSince(std::int64_t sinceMs) const {
    const std::int64_t ms = now() - sinceMs;
    // Halves round away from zero. 1499 ms gives 1, 1500 ms gives 2, and -1500 ms gives -2.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

void trRunEngine::show() {
    view_.refresh(fields_);
}

}  // namespace tallyrun
