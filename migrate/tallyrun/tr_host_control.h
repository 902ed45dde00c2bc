// What the run engine asks of the host it drives: start it, tell whether it lives and is ready, find and
// dismiss a dialog, read what it posted, shut it down or end it. The runner's own implementation works on a
// real host process over its windows and its event channel; tests give the engine a scripted host instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "migrate/platform/process.h"
#include "migrate/tallyrun/tr_host_timings.h"
#include "migrate/tallyrun/tr_on_top.h"

namespace tallyrun {

/// One message a host posted to the runner.
struct trHostMessage {
    std::string type;
    std::string text;
    bool operator==(const trHostMessage&) const = default;
};

/// A dialog the host shows, as the run engine deals with it.
struct trHostDialog {
    /// A visible dialog of the host is showing.
    bool showing = false;
    /// The host's active window is its own dialog that is left alone.
    bool hostOwn = false;
    /// The dialog's texts: its caption, static texts and buttons (of the active window when there is one);
    /// empty for the host's own dialog.
    std::string texts;
};

class trHostControl {
  public:
    virtual ~trHostControl() = default;

    /// Opens a reader of the host event channel and starts the host `executable` with `args` in
    /// `startFolder`. Its process id; 0 with `error` filled when no process was created, and then no reader
    /// stays open.
    virtual platform::ProcessId start(const std::string& executable, const std::vector<std::string>& args,
                                      const std::string& startFolder, std::string* error) = 0;
    /// True while the process lives; a process id of 0 never lives.
    virtual bool alive(platform::ProcessId pid) = 0;
    /// Waits at most `maxMs` for the process to end. True while it still runs.
    virtual bool waitForEnd(platform::ProcessId pid, int maxMs) = 0;
    /// The host has its windows and its active window answers within the responsive limit.
    virtual bool ready(platform::ProcessId pid) = 0;
    /// The dialog the host shows; `showing` false when none.
    virtual trHostDialog dialog(platform::ProcessId pid) = 0;
    /// Tries once to dismiss the host's dialogs, leaving its own dialog alone. True when it is idle
    /// afterwards.
    virtual bool dismissDialogs(platform::ProcessId pid) = 0;
    /// Takes every message the host posted since the last call, in order. False when there was none or the
    /// channel could not be read (`messages` is then empty).
    virtual bool readPosted(platform::ProcessId pid, std::vector<trHostMessage>& messages) = 0;
    /// The host's own temporary files that it holds open now (full paths).
    virtual std::vector<std::string> tempFiles(platform::ProcessId pid) = 0;
    /// Brings `runWindow` above the host while the watchdog is armed and the host has the foreground.
    virtual void keepAbove(OnTopWindow& runWindow, platform::ProcessId pid, bool watchdogArmed) = 0;
    /// Ends the host: asked to quit first, terminated after the limits. True when it has ended.
    virtual bool shutDown(platform::ProcessId pid) = 0;
    /// Ends the process at once. True when it lived and is gone afterwards.
    virtual bool terminate(platform::ProcessId pid) = 0;
    /// Drops what the host still posted and closes the channel reader; once the host has ended, its channel
    /// goes too. `pid` 0: only the reader is closed.
    virtual void release(platform::ProcessId pid) = 0;
};

/// The runner's host control over the host's process, its windows and its event channel; `caption` titles
/// the channel's message boxes.
std::unique_ptr<trHostControl> makeDesktopHostControl(const HostTimings& timings, const std::string& caption);

}  // namespace tallyrun
