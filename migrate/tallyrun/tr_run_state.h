// The run state that project access reads: whether a run is going, stopping, or has just been started.
#pragma once

#include <atomic>

namespace tallyrun {

/// The run window's stop button as project access sees it while it waits for a project during a run.
class StopButton {
  public:
    virtual ~StopButton() = default;
    virtual bool enabled() const = 0;
    virtual void disable() = 0;
};

/// The run flags, global to the program. The run engine owns the run; the main window clears `justStarted`.
struct RunState {
    /// True from the start of a run until it ends or is stopped.
    std::atomic<bool> running{false};
    /// True when the user asked to finish the current drawing and then stop.
    std::atomic<bool> stopping{false};
    /// Set with `running` at the start of a run, cleared by the main window after the run. While it is set
    /// and `running` is clear, project access is tried once without waiting.
    std::atomic<bool> justStarted{false};
    /// The run window's stop button while a run window exists; nullptr otherwise.
    std::atomic<StopButton*> stopButton{nullptr};

    /// Marks a run as started: running and just-started set, stopping cleared.
    void start();
    /// The user's stop from a project wait: disables the stop button and marks the run as stopping.
    /// False (and nothing changed) when there is no stop button or it is already disabled.
    bool requestStop();
};

/// The program's run state: a process-wide instance unless another was installed.
RunState& runState();
/// Installs `state` as the program's run state (nullptr: the process-wide default). The caller keeps
/// ownership.
void setRunState(RunState* state);

}  // namespace tallyrun
