// The runner's record on this computer: what a runner is doing (its project, the drawing in progress and its
// host), kept in a file that the runner holds locked while it lives. A runner
// that dies, even killed, lets go of the lock, so that the next runner can tell what it left behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "migrate/platform/process.h"

namespace tallyrun {

/// What one runner is doing.
struct trRunnerState {
    platform::ProcessId runner = 0;
    /// The project being run (full path) and the drawing in progress as the project names it (its folder
    /// followed by its name); empty between drawings.
    std::string project;
    std::string drawing;
    /// The host of the drawing in progress, 0 when none, and its executable.
    platform::ProcessId host = 0;
    std::string hostExecutable;
};

/// This runner's record, held for the life of the object and removed with it.
class trRunRecord {
  public:
    trRunRecord();
    ~trRunRecord();
    trRunRecord(const trRunRecord&) = delete;
    trRunRecord& operator=(const trRunRecord&) = delete;

    /// Replaces what the record says. False when it could not be written (the runner goes on without).
    bool update(const trRunnerState& state);

  private:
    std::string path_;
    int fd_ = -1;
};

/// The folder of the runners' records: the temporary folder, "Tallyrun-runners/".
std::string trRunRecordFolder();

/// For every record of a runner that is gone: takes it over, calls `clean` with what it says and removes it.
/// Records that another runner is taking over at the same moment are left to that runner.
void trTakeOverDeadRunners(const std::function<void(const trRunnerState&)>& clean);

/// What the live runners of this computer (this one included) are doing.
std::vector<trRunnerState> trLiveRunners();

/// Whether a drawing status is one a drawing has only while a runner works on it: "Begin", "Starting
/// Vexa..." or a dialog being dealt with ("Dialog appeared - ..."). A drawing left with such a status by a
/// runner that is gone would otherwise never be run again.
bool trStatusInProgress(const std::string& status);

/// Those of `drawings` (folder followed by name, without regard to case) that the project's list shows with a
/// status in progress, in list order; empty when the list cannot be read.
std::vector<std::string> trDrawingsInProgress(const std::string& project,
                                              const std::vector<std::string>& drawings);

/// What a run tells at its end about `drawings` left in progress by runners that are gone: their names and
/// the command that makes them run again.
std::string trLeftInProgressText(const std::string& project, const std::vector<std::string>& drawings);

}  // namespace tallyrun
