// What a person following "tallyrun /RUN" on a terminal sees: the run's events as lines with the time, the
// drawing and the event, one line per finished drawing with how many of the project's drawings are
// finished, and a summary with the exit code at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "migrate/tallyrun/tr_run_engine.h"

namespace tallyrun {

/// Exit codes of "tallyrun /RUN".
inline constexpr int kRunAllDone = 0;      // every drawing this runner processed ended "done"
inline constexpr int kRunSomeFailed = 1;   // at least one of them ended with an error
inline constexpr int kRunCouldNotRun = 2;  // the run could not start or could not go on

/// How one drawing's status counts in the summary.
enum class trStatusKind { Left, Done, DoneAfterDialog, Error, Skipped };
/// "done" (any case) is Done; a status beginning "*error*" is an Error; another status ending in "*" (the
/// host finished after a dialog or an error it reported) is DoneAfterDialog; "Skip" is Skipped; anything else
/// (empty, "Begin", a drawing in progress, "Dialog appeared - ...*" among them) is Left.
trStatusKind trStatusKindOf(const std::string& status);

/// Follows one run: give it every event of the engine, then call finish once the run has ended.
class trRunConsoleReport {
  public:
    /// `print` writes one line; every line begins with the time of day and `tag` (the runner, so that the
    /// lines of runners sharing a terminal can be told apart); `nowMs` is the clock the run is timed on.
    trRunConsoleReport(std::string projectPath, std::string tag,
                       std::function<void(const std::string&)> print, std::function<std::int64_t()> nowMs);

    /// Notes the drawings waiting to be processed as the run starts (read from the project file).
    void start();
    /// One event of the run: printed unless it is progress that says nothing ("Done.", "Waiting for project
    /// access..."); an event for another drawing than the last one finishes that one.
    void event(const trRunEventRecord& e);
    /// The user stopped the run.
    void stopped() { stopped_ = true; }
    /// Finishes the last drawing, prints the summary and the drawings of this runner that did not end
    /// "done", and returns the exit code. A run that ended before it reached the end of the drawing list
    /// (without being stopped) could not run; a project file that has gone is said so.
    int finish();

  private:
    struct Finished {
        std::string drawing, status;
    };
    void print(const std::string& drawing, const std::string& text);
    void finishDrawing();
    /// Drawing name to status as the project file holds them now; empty when it cannot be read.
    std::map<std::string, std::string> projectStatuses() const;

    std::string project_;
    std::string tag_;
    std::function<void(const std::string&)> print_;
    std::function<std::int64_t()> nowMs_;
    std::int64_t startMs_ = 0;
    std::set<std::string> waiting_;  // upper-cased stored names of the drawings waiting at the start
    std::string current_;            // the drawing of the last event
    std::string currentStatus_;      // its last recorded status
    std::vector<Finished> finished_;
    bool reachedEnd_ = false;
    bool stopped_ = false;
};

}  // namespace tallyrun
