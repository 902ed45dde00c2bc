// The run log: the drawing's block appended to the project's run log, and the host's log switched to a
// private folder while a host runs.
#include "migrate/tallyrun/tr_runlog.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/process.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_host_lookup.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_runlog_header.h"
#include "migrate/tallyrun/tr_runlog_setting.h"

namespace fs = std::filesystem;

namespace tallyrun {
namespace {

// Path and file access errors are worth another try (another process may be cleaning up the folder).
bool isAccessError(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::device_or_resource_busy ||
           ec == std::errc::no_such_file_or_directory || ec == std::errc::file_exists;
}

bool createFolder(const std::string& folder) {
    for (int attempt = 1;; ++attempt) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (fs::is_directory(folder)) return true;
        if (attempt >= kTempLogFolderTries || !isAccessError(ec)) return false;
        platform::ui().processEvents();
    }
}

// Whether `path` names something inside `folder` (after resolving "." and ".." in both).
bool insideFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const fs::path base = fs::path(folder).lexically_normal();
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

}  // namespace

std::string trRunnerLogFolder(platform::ProcessId runner) {
    return VexaTempFolder() + "Tallyrun" + std::to_string(runner) + "/";
}

void trListAdd(std::vector<std::string>& list, const std::string& text) {
    if (!list.empty() && list.back().empty()) {
        list.back() = text;
    } else {
        list.push_back(text);
    }
}

bool trListEmpty(const std::vector<std::string>& list) {
    return list.empty() || (list.size() == 1 && list.front().empty());
}

std::string trRunLogPath(const std::string& projectFile, const std::string& scrLogFile) {
    if (scrLogFile.empty() || scrLogFile.find('/') != std::string::npos) return qztNet::toLocal(scrLogFile);
    return platform::folderOf(projectFile) + scrLogFile;
}

bool delDir(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        if (!it->is_directory(removeError)) fs::remove(it->path(), removeError);
    }
    fs::remove(folder, ec);
    return !fs::exists(folder, ec);
}

trRunLog::trRunLog() : events_(1), hostLogs_(1) {}

trRunLog::~trRunLog() {
    if (!switchedProfile_.empty()) trHostLogRelease(switchedProfile_);
    if (!tempFolder_.empty()) delDir(tempFolder_);
}

void trRunLog::setProject(const std::string& projectFile) {
    projectFile_ = projectFile;
    writeFailure_.clear();
    writeFailureTold_ = false;
}

void trRunLog::setLogging(bool scrLogOn, const std::string& scrLogFile) {
    runLogPath_ = scrLogOn ? trRunLogPath(projectFile_, scrLogFile) : std::string();
    loggingOn_ = scrLogOn && !runLogPath_.empty();
}

bool trRunLog::active() const {
    std::error_code ec;
    return loggingOn_ && !projectFile_.empty() && fs::is_regular_file(projectFile_, ec);
}

bool trRunLog::VexaTempLogOn() {
    if (!active()) return false;
    events_.assign(1, {});
    hostLogs_.assign(1, {});
    blockDue_ = true;
    const std::string profileKey = VexaProfileKey();
    if (profileKey.empty()) return false;  // no host profile to switch; the block is written all the same
    tempFolder_ = trRunnerLogFolder(platform::currentProcessId());
    const bool created = createFolder(tempFolder_);
    const bool switched = trHostLogSwitch(profileKey, tempFolder_);
    if (switched) switchedProfile_ = profileKey;
    return created && switched;
}

bool trRunLog::VexaTempLogOff() {
    // The user's setting is let go first, so that a failure while copying leaves the host as it was; also
    // when the project file has gone since: the host must not keep logging to a folder about to be removed.
    bool released = false;
    if (!switchedProfile_.empty()) {
        released = trHostLogRelease(switchedProfile_);
        switchedProfile_.clear();
    }
    if (blockDue_) {
        blockDue_ = false;
        VexaTmpLogCopy();
    }
    if (!tempFolder_.empty()) delDir(tempFolder_);
    tempFolder_.clear();
    return released;
}

bool trRunLog::appendToRunLog(const std::vector<std::string>& lines) {
    for (int attempt = 1;; ++attempt) {
        if (FileAppendLines(runLogPath_, lines, kRunLogTimeoutMs)) return true;
        if (attempt >= kRunLogAppendTries) break;
        platform::ui().processEvents();
    }
    if (writeFailure_.empty() && !writeFailureTold_) {
        std::string why;
        if (FileOpenRetry(runLogPath_, "a", "", 0, &why)) why = "it is in use";
        writeFailure_ = trMsgText(kMsgRunLogNotWritten, {runLogPath_, why});
    }
    return false;
}

std::string trRunLog::takeWriteFailure() {
    if (writeFailure_.empty()) return {};
    writeFailureTold_ = true;
    return std::exchange(writeFailure_, {});
}

bool trRunLog::VexaTmpLogCopy() {
    if (!active()) return false;
    // Once an append has failed six times, the rest of the block is dropped rather than tried again.
    bool written = appendToRunLog(trRunLogHeader(projectFile_, drawingFile_));
    if (written && !trListEmpty(events_)) {
        events_.push_back({});
        written = appendToRunLog(events_);
    }
    if (!trListEmpty(hostLogs_)) {
        for (std::size_t i = 0; i < hostLogs_.size(); ++i) {
            const std::string& path = hostLogs_[i];
            if (path.empty()) continue;
            std::vector<std::string> lines;
            if (written && FileReadLines(path, lines, kRunLogTimeoutMs) && !lines.empty()) {
                if (i > 0) lines.front().clear();
                written = appendToRunLog(lines);
            }
            // The path came from the host process: only the host's own logs are deleted.
            std::error_code ec;
            if (insideFolder(path, tempFolder_)) fs::remove(path, ec);
        }
    }
    events_.assign(1, {});
    hostLogs_.assign(1, {});
    return written;
}

}  // namespace tallyrun
