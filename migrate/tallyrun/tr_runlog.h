// The run log: for each processed drawing a header, the status summary of its events and the host's own
// log, appended to the project's run log; and the switching of the host's log to a private folder.
#pragma once

#include <string>
#include <vector>

#include "migrate/platform/process.h"

namespace tallyrun {

/// The temporary folder a runner's hosts log into: "Tallyrun<pid>/" in the host's temporary folder.
std::string trRunnerLogFolder(platform::ProcessId runner);

/// How often an append to the run log is tried, and how long each try waits for the file.
inline constexpr int kRunLogAppendTries = 6;
inline constexpr int kRunLogTimeoutMs = 5000;
/// How often creating the temporary log folder is tried.
inline constexpr int kTempLogFolderTries = 5;

/// Adds `text` to an event or host-log list: fills the last entry when it is empty, else appends.
void trListAdd(std::vector<std::string>& list, const std::string& text);
/// A list is empty while it holds no entry or only its single empty starting entry.
bool trListEmpty(const std::vector<std::string>& list);

/// The run-log path of a project: `scrLogFile` in its local form (a name in network form on a mount or share
/// of this computer is turned back into its local path), or, when that names no folder, the same name in the
/// project file's folder. Empty when `scrLogFile` is empty.
std::string trRunLogPath(const std::string& projectFile, const std::string& scrLogFile);

/// Deletes every file in `folder` and then the folder itself. False when the folder is still there
/// afterwards (or `folder` is empty).
bool delDir(const std::string& folder);

/// The run log of one run: the logging switch and path for the current drawing, the drawing remembered for
/// the header, the event list and the host-log list, and the user's own host log setting while the
/// temporary one is in force.
class trRunLog {
  public:
    trRunLog();
    /// A host log setting still switched goes back.
    ~trRunLog();
    trRunLog(const trRunLog&) = delete;
    trRunLog& operator=(const trRunLog&) = delete;

    /// The project file being run (full path), for a new run. Nothing is logged while it does not exist.
    void setProject(const std::string& projectFile);
    /// Logging for the next drawing: on when the project's "ScrLogOn" reads "-1" and its "ScrLogFile" is set;
    /// the run-log path as trRunLogPath gives it.
    void setLogging(bool scrLogOn, const std::string& scrLogFile);
    /// The drawing named in the header (full path); empty forgets it.
    void setDrawing(const std::string& drawingFile) { drawingFile_ = drawingFile; }

    bool loggingOn() const { return loggingOn_; }
    const std::string& runLogPath() const { return runLogPath_; }
    /// The folder the host logs to while the temporary setting is in force; empty otherwise.
    const std::string& tempLogFolder() const { return tempFolder_; }

    /// Records an event of the drawing for the status summary.
    void addEvent(const std::string& text) { trListAdd(events_, text); }
    /// Records the full path of a host log file to copy into the run log.
    void addHostLog(const std::string& path) { trListAdd(hostLogs_, path); }
    const std::vector<std::string>& events() const { return events_; }
    const std::vector<std::string>& hostLogs() const { return hostLogs_; }

    /// Empties both lists, creates the temporary log folder (the host's temporary folder, "Tallyrun", the
    /// runner's process id, '/') and points the host's log there, the user's own setting saved by the first
    /// runner of this computer that does so (trHostLogSwitch). Only while the project file exists and logging
    /// is on; the drawing's block is then due at VexaTempLogOff even when there is no host profile to switch.
    /// True when the host's log now points to the folder and the folder exists.
    bool VexaTempLogOn();
    /// Lets go of the host's log (the last runner using it puts the user's setting back), then writes the
    /// drawing's block (VexaTmpLogCopy) when one is due, then removes the temporary log folder. The setting
    /// is let go and the folder removed even when the project file has gone since. True when this runner let
    /// go of a switched setting.
    bool VexaTempLogOff();
    /// Appends the drawing's block to the run log: the seventeen header lines, the event list, the host log
    /// files; then empties both lists. Each append is tried six times; lines that cannot be written are
    /// dropped. A host log file in the temporary log folder is deleted afterwards, read or not; one that the
    /// host named elsewhere is copied but left alone. True when everything was written.
    bool VexaTmpLogCopy();

    /// Why the run log could not be written, the first time in this run that it could not: "Cannot write the
    /// run log ..." with the path and the reason. Empty otherwise, and once it has been taken.
    std::string takeWriteFailure();

  private:
    bool active() const;
    bool appendToRunLog(const std::vector<std::string>& lines);

    std::string projectFile_;
    std::string drawingFile_;
    bool loggingOn_ = false;
    std::string runLogPath_;
    std::vector<std::string> events_;
    std::vector<std::string> hostLogs_;
    /// The profile whose log setting this runner switched; empty when none is switched.
    std::string switchedProfile_;
    /// A host was started with logging on: its block goes to the run log when it is shut down.
    bool blockDue_ = false;
    std::string tempFolder_;
    std::string writeFailure_;
    bool writeFailureTold_ = false;
};

}  // namespace tallyrun
