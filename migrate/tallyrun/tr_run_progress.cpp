// Counting a project's finished drawings and estimating the time left.
#include "migrate/tallyrun/tr_run_progress.h"

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_record.h"

namespace tallyrun {

// Each line counts once toward the total unless its first field is blank or its status equals the
// skip text. It counts as done when it has a status that is not one of the in-progress statuses.
// For example, the lines "a TAB f TAB", "b TAB f TAB OK" and "c TAB f TAB " followed by the skip
// text give a total of 2 and 1 done.
trRunProgress trProgressOfList(const std::vector<std::string>& fileListLines) {
    trRunProgress progress;
    const std::string skip = trMsgText(73);
    for (const std::string& line : fileListLines) {
        const std::vector<std::string> fields = platform::split(line, '\t');
        // A line with fewer than three fields has no status, so it counts toward the total but
        // never as done.
        const std::string status = fields.size() > 2 ? platform::trim(fields[2]) : std::string();
        if (platform::trim(fields[0]).empty() || platform::iequals(status, skip)) continue;
        ++progress.total;
        if (!status.empty() && !trStatusInProgress(status)) ++progress.done;
    }
    return progress;
}

std::optional<trRunProgress> trProjectProgress(const std::string& path) {
    std::vector<std::string> lines, list;
    // A file that cannot be read and a file without a [FILELIST] section both give nullopt. An
    // empty section gives 0 of 0.
    if (!FileReadLines(path, lines, 0) || !ProjectSectionGet("[FILELIST]", lines, list)) return std::nullopt;
    return trProgressOfList(list);
}

// For example, with 12 of 40 done, 4 done at the start and 160000 ms elapsed: 8 finished, 28
// remain, 28*160000/8 = 560000 ms, rounded up to 560 s. If done falls below atStart, for example
// after a reset, the result is nullopt.
std::optional<std::int64_t> trSecondsLeft(const trRunProgress& now, int atStart, std::int64_t elapsedMs) {
    const int finished = now.done - atStart;
    if (finished <= 0 || elapsedMs <= 0) return std::nullopt;
    // When done exceeds total, remaining is clamped to zero instead of going negative.
    const std::int64_t remaining = now.total > now.done ? now.total - now.done : 0;
    return (remaining * elapsedMs / finished + 999) / 1000;
}

std::string trProgressText(const trRunProgress& progress, std::optional<std::int64_t> secondsLeft) {
    std::string text =
        std::to_string(progress.done) + " of " + std::to_string(progress.total) + " drawings done";
    if (!secondsLeft || progress.done >= progress.total) return text;
    const std::int64_t s = *secondsLeft;
    // Seconds are rounded up to whole minutes before they are split into hours. For example, 3700
    // s becomes 62 min and is shown as "1 h 02 min".
    if (s >= 3600) {
        const std::int64_t minutes = (s + 59) / 60;
        text += ", about " + std::to_string(minutes / 60) + " h " + (minutes % 60 < 10 ? "0" : "") +
                std::to_string(minutes % 60) + " min left";
    } else if (s >= 60) {
        // Rounded up, so 61 s is shown as 2 min.
        text += ", about " + std::to_string((s + 59) / 60) + " min left";
    } else {
        text += ", about " + std::to_string(s) + " s left";
    }
    return text;
}

}  // namespace tallyrun
