// The program's run flags.
#include "migrate/tallyrun/tr_run_state.h"

namespace tallyrun {
namespace {
// This default instance is used whenever no other state has been installed.
RunState g_defaultRunState;
std::atomic<RunState*> g_runState{nullptr};
}  // namespace

void RunState::start() {
    stopping = false;
    justStarted = true;
    running = true;
}

// This changes state only while a stop button exists and reports itself enabled. Because the call
// disables that button, repeated calls return false.
bool RunState::requestStop() {
    StopButton* button = stopButton.load();
    if (!button || !button->enabled()) return false;
    button->disable();
    stopping = true;
    return true;
}

// Returns the installed state, or the default when none or nullptr was installed.
RunState& runState() {
    RunState* s = g_runState.load();
    return s ? *s : g_defaultRunState;
}

void setRunState(RunState* state) {
    g_runState.store(state);
}

}  // namespace tallyrun
