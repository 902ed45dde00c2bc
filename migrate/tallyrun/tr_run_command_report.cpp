// The console's account of a run: events, finished drawings, summary and exit code.
#include "migrate/tallyrun/tr_run_command_report.h"

#include <filesystem>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_local_time.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_record.h"

namespace tallyrun {
namespace {

/// "42 s", "3 min 5 s", "1 h 2 min 3 s".
std::string duration(std::int64_t ms) {
    // Rounds to the nearest second, and negative times give 0. For example, 3 725 400 ms becomes
    // 3725 s, which is "1 h 2 min 5 s".
    const std::int64_t s = (ms < 0 ? 0 : ms + 500) / 1000;
    std::string text;
    if (s >= 3600) text += std::to_string(s / 3600) + " h ";
    // Minutes are written whenever there is an hour, even when zero: 3605 s gives "1 h 0 min 5 s".
    if (s >= 60) text += std::to_string(s / 60 % 60) + " min ";
    return text + std::to_string(s % 60) + " s";
}

std::string fileNameOf(const std::string& path) {
    // With no '/' found, npos + 1 wraps to 0 and the whole string is kept. Backslashes do not
    // split.
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

trStatusKind trStatusKindOf(const std::string& status) {
    // Tested first because an in-progress status may end in "*", which the checks below would
    // otherwise count as DoneAfterDialog.
    if (trStatusInProgress(status)) return trStatusKind::Left;  // "Dialog appeared - ...*" is not finished
    if (platform::iequals(status, "done")) return trStatusKind::Done;
    // "*error*" is tested before the trailing "*", so an error status ending in "*" still counts
    // as Error.
    if (status.starts_with("*error*")) return trStatusKind::Error;
    if (!status.empty() && status.back() == '*') return trStatusKind::DoneAfterDialog;
    if (status == trMsgText(73)) return trStatusKind::Skipped;
    return trStatusKind::Left;
}

trRunConsoleReport::trRunConsoleReport(std::string projectPath, std::string tag,
                                       std::function<void(const std::string&)> print,
                                       std::function<std::int64_t()> nowMs)
    : project_(std::move(projectPath)),
      tag_(std::move(tag)),
      print_(std::move(print)),
      nowMs_(std::move(nowMs)) {}

std::map<std::string, std::string> trRunConsoleReport::projectStatuses() const {
    std::vector<std::string> lines, list;
    std::map<std::string, std::string> statuses;
    // A file that cannot be read, or one with no [FILELIST] section, gives an empty map. Later
    // counts then find nothing.
    if (!FileReadLines(project_, lines, kFileTimeoutMs) || !ProjectSectionGet("[FILELIST]", lines, list))
        return statuses;
    for (const std::string& line : list) {
        const std::vector<std::string> fields = platform::split(line, '\t');
        // The key is field 2 followed by field 1, upper-cased so that look-ups ignore case. A line
        // with fewer than three fields gets an empty status.
        statuses[platform::toUpper((fields.size() > 1 ? fields[1] : "") + fields[0])] =
            fields.size() > 2 ? fields[2] : "";
    }
    return statuses;
}

void trRunConsoleReport::start() {
    // Start of the time the summary reports as elapsed.
    startMs_ = nowMs_();
    for (const auto& [drawing, status] : projectStatuses())
        if (status.empty()) waiting_.insert(drawing);
}

void trRunConsoleReport::print(const std::string& drawing, const std::string& text) {
    // Events with no drawing carry no name prefix. Drawings show their file name only.
    print_(trLocalTimeText("%H:%M:%S") + " " + tag_ + (drawing.empty() ? "" : fileNameOf(drawing) + ": ") +
           text);
}

void trRunConsoleReport::event(const trRunEventRecord& e) {
    // Any change of drawing finishes the previous one, including a change to an event with an
    // empty drawing.
    if (e.drawing != current_) finishDrawing();
    current_ = e.drawing;
    if (e.recorded) currentStatus_ = e.text;
    // Message 154 with an empty argument serves as a prefix. Any event starting with it marks that
    // the end of the drawing list was reached.
    if (e.text.starts_with(trMsgText(154, {""}))) reachedEnd_ = true;
    // The engine's progress notes: the project is taken and given back around every drawing.
    if (e.text == "Done." || e.text == trMsgText(152)) return;
    print(e.drawing, e.text);
}

void trRunConsoleReport::finishDrawing() {
    // With no current drawing there is nothing to finish. This also keeps the call from finish
    // from printing twice.
    if (current_.empty()) return;
    const std::map<std::string, std::string> now = projectStatuses();
    int finished = 0;
    // The file is re-read, so every waiting drawing whose status has changed counts, not only
    // those this report saw events for.
    for (const std::string& drawing : waiting_) {
        const auto it = now.find(drawing);
        if (it != now.end() && trStatusKindOf(it->second) != trStatusKind::Left) ++finished;
    }
    const std::string status = currentStatus_.empty() ? trMsgText(201) : currentStatus_;
    print_(trLocalTimeText("%H:%M:%S") + " " + tag_ +
           trMsgText(kMsgDrawingFinished, {fileNameOf(current_), std::to_string(finished),
                                           std::to_string(waiting_.size()), status}));
    finished_.push_back({current_, status});
    current_.clear();
    currentStatus_.clear();
}

int trRunConsoleReport::finish() {
    finishDrawing();
    std::map<trStatusKind, int> counts;
    // The summary counts every drawing in the file, waiting at the start or not.
    for (const auto& [drawing, status] : projectStatuses()) ++counts[trStatusKindOf(status)];
    const std::string elapsed = duration(nowMs_() - startMs_);
    const bool projectGone = !std::filesystem::exists(project_);
    int code = kRunAllDone;
    if (projectGone) {
        print({}, trMsgText(kMsgProjectGone, {project_}));
        code = kRunCouldNotRun;
    } else {
        // A stop takes precedence over having reached the end.
        print({}, trMsgText(kMsgRunSummary, {trMsgText(stopped_      ? kMsgRunStopped
                                                       : reachedEnd_ ? kMsgRunEnded
                                                                     : kMsgRunCouldNotGoOn),
                                             elapsed, std::to_string(counts[trStatusKind::Done]),
                                             std::to_string(counts[trStatusKind::DoneAfterDialog]),
                                             std::to_string(counts[trStatusKind::Error]),
                                             std::to_string(counts[trStatusKind::Skipped]),
                                             std::to_string(counts[trStatusKind::Left])}));
        if (!reachedEnd_ && !stopped_) code = kRunCouldNotRun;
    }
    // Only the drawings this report finished are listed, and "done" ones are skipped.
    // DoneAfterDialog is listed but leaves the code as it is. Any other kind turns 0 into 1, but
    // never replaces 2.
    for (const Finished& f : finished_) {
        const trStatusKind kind = trStatusKindOf(f.status);
        if (kind == trStatusKind::Done) continue;
        print({}, "  " + fileNameOf(f.drawing) + ": " + f.status);
        if (kind != trStatusKind::DoneAfterDialog && code == kRunAllDone) code = kRunSomeFailed;
    }
    return code;
}

}  // namespace tallyrun
