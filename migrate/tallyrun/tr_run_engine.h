// The run engine: takes the project's drawings one at a time, starts a fresh host on each with a start-up
// script, watches it with a tick (time-out, dialogs, a host that disappears), records every event as the
// drawing's status, shuts the host down and moves on until no drawing is left or the user stops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "migrate/platform/clock.h"
#include "migrate/platform/process.h"
#include "migrate/tallyrun/tr_host_control.h"
#include "migrate/tallyrun/tr_run_record.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/tallyrun/tr_run_timings.h"
#include "migrate/tallyrun/tr_run_view.h"
#include "migrate/tallyrun/tr_runlog.h"

namespace tallyrun {

/// The current local date and time as the run's start and stop events show them.
std::string trNowText();

/// One event as it passed through RunEvent.
struct trRunEventRecord {
    std::string text;     // as shown and, when recorded, as written (with a "*" appended after an error)
    std::string drawing;  // the drawing it was recorded for; empty when it went to the status text only
    bool recorded = false;
};

/// The engine of the run window `trRunForm`. Everything runs on the calling (user-interface) thread: the
/// window calls initProjectRun, Timer3_Timer on every tick, tr_Stop_Click and closeRequested; waits inside
/// are pauses that keep window events flowing. The run flags are the program's (runState()); while the
/// engine exists it is the run's stop button there.
class trRunEngine final : public StopButton {
  public:
    /// `host` is the host control the engine drives its hosts through; the runner's own over real host
    /// processes when none is given.
    trRunEngine(trRunView& view, trTickSource& tick, platform::Clock& clock, trRunTimings timings = {},
                std::unique_ptr<trHostControl> host = nullptr);
    ~trRunEngine() override;
    trRunEngine(const trRunEngine&) = delete;
    trRunEngine& operator=(const trRunEngine&) = delete;

    const trRunFields& fields() const { return fields_; }
    /// Sets the project to run (the main window fills the run window's project name).
    void setProjectName(const std::string& path);
    /// Called with every event of RunEvent, for a log that follows the run.
    void setEventListener(std::function<void(const trRunEventRecord&)> listener) {
        listener_ = std::move(listener);
    }

    /// Starts a run on the project in `trProjectName`; only while the running flag is set (the caller sets it
    /// and the just-started flag with runState().start()). Shows the run window.
    void initProjectRun();
    /// The watchdog tick.
    void Timer3_Timer();
    /// The user checked or unchecked "Active".
    void trActive_Set(bool checked);
    /// The button "&Stop processing": asks whether to finish the current drawing first. Yes lets it finish
    /// and takes no new one; No shuts the host down.
    void tr_Stop_Click();
    /// Ends the run without a question, as a No to the stop question does (the program is told to end).
    void stopRun();
    /// The window's close box: always refused (false); while the stop button is enabled it counts as a click
    /// on it.
    bool closeRequested();

    // StopButton: project access disables it when the user cancels a long wait for the project.
    bool enabled() const override { return fields_.trStopEnabled; }
    void disable() override;

  private:
    // Entry points run their work through here: once the outermost call is done, a run whose running flag was
    // cleared is wound down and a drawing asked for is started, so that no wait nests a new host start.
    void entry(const std::function<void()>& work);
    void settle();

    // Starting (tr_run_start.cpp).
    /// Asks for the next drawing; it is started once the current call is done.
    void VexaStart() { startPending_ = true; }
    void startNextDrawing();
    void endRun();
    bool trRunNextDwg(std::string& drawing);
    bool VexaWaitForStart(platform::ProcessId pid, int maxWaitMs);
    platform::ProcessId createHost(const std::string& executable, const std::string& script);

    // Watching (tr_run_watchdog.cpp).
    void resetWatchdog();
    void setActive(bool checked);
    void trActive_Click();
    void startTimers();
    void stopTimers();
    void OneSecondTimer();
    void dialogcatcher_qztTimer();
    void trtimer_qztTimer();
    void bringAboveHost();
    /// Notes the temporary files the current host holds open now.
    void noteHostTempFiles();

    // Host messages and events (tr_run_events.cpp).
    bool VexaMessageGet();
    bool VexaMessageHandler(platform::ProcessId pid, const std::string& type, const std::string& text);
    void RunEvent(const std::string& text, bool recordStatus = false, bool newLine = false);

    // Ending (tr_run_engine.cpp).
    void VexaKill();
    void Go_Away();

    // Runners that died (tr_run_engine.cpp): what this runner is doing goes to its record; what a dead runner
    // left is cleaned at the start of a run and its drawings left in progress are told at the end.
    void takeOverDeadRunners(const std::string& project);
    void recordProgress(platform::ProcessId host, const std::string& drawing);
    void tellLeftInProgress();

    /// Pauses `ms`, or less once the run has been stopped (Ctrl+C, SIGTERM, the stop button's No). False when
    /// it was stopped.
    bool pauseWhileRunning(int ms);
    /// Waits at most `ms` for the host to end, or less once the run has been stopped.
    void waitForHostEnd(platform::ProcessId pid, int ms);

    bool trRunProjectFile(std::string& path) const;
    platform::ProcessId hostPid() const;
    std::int64_t now() const { return clock_.nowMs(); }
    /// Whole seconds since `sinceMs`, rounded to nearest.
    std::int64_t secondsSince(std::int64_t sinceMs) const;
    void show();

    trRunView& view_;
    trTickSource& tick_;
    platform::Clock& clock_;
    trRunTimings timings_;
    std::function<void(const trRunEventRecord&)> listener_;
    trRunFields fields_;

    // Hidden state.
    int timeOutSeconds_ = 45;
    std::int64_t lastActivityMs_ = 0;
    std::int64_t lastTickMs_ = 0;
    std::int64_t lastDialogCheckMs_ = 0;
    std::int64_t hostStartMs_ = 0;
    std::int64_t runStartMs_ = 0;
    std::string lastMessageType_;
    bool errorFlag_ = false;
    /// The current host has posted at least one message (a silent one never got its event channel).
    bool hostReported_ = false;
    /// The drawing as the project file names it, for writing its status (trDwgName is its found path).
    std::string dwgKey_;
    trRunLog runLog_;
    std::unique_ptr<trHostControl> host_;
    trRunRecord record_;
    /// Drawings of this run's project that runners found dead were working on.
    std::vector<std::string> leftByDeadRunners_;
    /// The temporary files the current host was seen holding: deleted once it has ended.
    std::vector<std::string> hostTempFiles_;

    int depth_ = 0;
    bool startPending_ = false;
    bool killing_ = false;
};

}  // namespace tallyrun
