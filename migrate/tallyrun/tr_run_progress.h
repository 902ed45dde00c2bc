// Progress of a project run at a glance: drawings done out of the total, across every runner of the project,
// and an estimate of the time left from the drawings finished so far.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyrun {

struct trRunProgress {
    /// Drawings that have a final status (anything but empty, "Begin" and "Skip").
    int done = 0;
    /// Drawings to run: every drawing except those set to "Skip".
    int total = 0;
    bool operator==(const trRunProgress&) const = default;
};

/// The progress that a project file's drawing-list lines ("name TAB folder TAB status") show.
trRunProgress trProgressOfList(const std::vector<std::string>& fileListLines);
/// The progress in project file `path`, read without taking the project; nullopt when the file cannot be
/// read or has no drawing list.
std::optional<trRunProgress> trProjectProgress(const std::string& path);

/// Seconds left when `now` drawings are done of `total`, `atStart` of them were done when this run started,
/// and `elapsedMs` have passed since: the remaining drawings at the pace of those finished in this run (by
/// every runner). nullopt until a drawing has finished in this run.
std::optional<std::int64_t> trSecondsLeft(const trRunProgress& now, int atStart, std::int64_t elapsedMs);

/// "12 of 40 drawings done", followed by ", about 3 min left" when an estimate is given and drawings are
/// left.
std::string trProgressText(const trRunProgress& progress, std::optional<std::int64_t> secondsLeft);

}  // namespace tallyrun
