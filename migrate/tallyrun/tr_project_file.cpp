// Shared access to a project file under its lock file, and the raw operations of a run.
#include "migrate/tallyrun/tr_project_file.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <system_error>

#include "migrate/platform/clock.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tr_local_time.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_project.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {
namespace {

// A lock file is ours to write; another runner's is shown to the user, so only so much of it is kept.
constexpr std::size_t kHolderMaxLines = 16;
constexpr std::size_t kHolderMaxLineLength = 300;

/// Text of a lock file fit to show: at most 16 lines of at most 300 characters, control characters as '?'.
std::string holderTextOf(const std::string& content) {
    std::vector<std::string> lines = platform::splitLines(content);
    if (lines.size() > kHolderMaxLines) lines.resize(kHolderMaxLines);
    for (std::string& line : lines) line = trPrintable(line, kHolderMaxLineLength);
    return platform::join(lines, "\n");
}

/// The current lock file's text, or empty when there is none or it cannot be read at once.
std::string readHolderText(const std::string& lockPath) {
    FileHandle file = FileOpenRetry(lockPath, "r", "", 0);
    std::string content;
    if (!file || !file->readAll(&content)) return {};
    return holderTextOf(content);
}

int randomPauseMs() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 2000)(generator);
}

bool isHeader(const std::string& line) {
    const std::string t = platform::trim(line);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

/// The raw file text: "[GENERAL]", general lines, "", "[FILELIST]", list lines, "", each ending in CR LF.
std::string rawText(const std::vector<std::string>& general, const std::vector<std::string>& fileList) {
    std::vector<std::string> lines{"[GENERAL]"};
    lines.insert(lines.end(), general.begin(), general.end());
    lines.insert(lines.end(), {"", "[FILELIST]"});
    lines.insert(lines.end(), fileList.begin(), fileList.end());
    lines.push_back("");
    return platform::joinLinesCrLf(lines);
}

/// The index of the general line "Complete=0", or -1 when the line is missing or says anything else (the
/// project is complete then).
int completeLineOf(const std::vector<std::string>& general) {
    const int index = ProjectPropFind("Complete", general);
    return index >= 0 && ProjectRecordPropValue(general[index]) == "0" ? index : -1;
}

/// How the platform tells that a file is held by another opener (the one failure worth waiting out).
constexpr const char* kShareConflict = "conflicting share mode";

int accessLimitMs() {
    return runState().running ? kRunAccessLimitMs : kAccessLimitMs;
}

}  // namespace

std::string trLockFilePath(const std::string& projectPath) {
    const std::string full = trFullPath(projectPath);
    const std::string name = platform::fileNameOf(full);
    const std::string base = name.substr(0, name.size() - trExtensionOf(name).size());
    return platform::folderOf(full) + "~" + base + ".sck";
}

std::string FileOpen_UserData(const std::string& path) {
    std::vector<std::string> lines{trMsgText(98, {path})};
    const std::pair<int, std::string> optional[] = {
        {99, qztNet::userName()}, {100, platform::userDomain()}, {101, qztNet::computerName()}};
    for (const auto& [id, value] : optional)
        if (!value.empty()) lines.push_back(trMsgText(id, {value}));
    lines.push_back(trMsgText(102, {trLocalTimeText("%Y-%m-%d")}));
    lines.push_back(trMsgText(103, {trLocalTimeText("%H:%M:%S")}));
    lines.push_back(std::to_string(platform::currentProcessId()));
    return platform::join(lines, "\r\n");
}

bool ProjectFileOpenSub(const std::string& path, ProjectLockState& lock) {
    try {
        const std::string full = trFullPath(path);
        const std::string lockPath = trLockFilePath(full);
        if (lock.held() && lock.projectPath == full && lock.lockPath == lockPath) return true;
        if (lock.projectFile || lock.lockFile) ProjectFileClose(lock);  // another project was held
        lock.projectPath = full;
        lock.lockPath = lockPath;
        lock.holderText = readHolderText(lockPath);
        lock.failure.clear();

        // Nobody may read or write the lock file while we put our name in it. Only another holder is worth
        // waiting for: a lock file that cannot be created at all is told at once.
        std::string why;
        FileHandle writer = FileOpenRetry(lockPath, "w", "rw", 0, &why);
        if (!writer && why.find(kShareConflict) == std::string::npos) {
            lock.failure = why;
            return false;
        }
        if (!writer) writer = FileOpenRetry(lockPath, "w", "rw", kFileTimeoutMs);
        if (!writer) {
            if (lock.holderText.empty()) lock.holderText = readHolderText(lockPath);
            return false;
        }
        platform::ui().pauseMs(100);
        const std::string mine = FileOpen_UserData(full);
        const bool written = writer->write(mine + "\r\n");
        writer.reset();
        platform::setHidden(lockPath);
        if (!written) return false;

        // Held open so that nobody writes it; whoever wrote last between our close and this open has won.
        FileHandle reader = FileOpenRetry(lockPath, "r", "w", 0);
        if (!reader) return false;
        std::string back;
        if (!reader->readAll(&back)) return false;
        if (!platform::iequals(back, mine + "\r\n")) {
            lock.holderText = holderTextOf(back);
            return false;
        }
        FileHandle project = FileOpenRetry(full, "r", "w", kFileTimeoutMs);
        if (!project) {
            std::remove(lockPath.c_str());  // still ours: we hold it
            return false;
        }
        lock.projectFile = std::move(project);
        lock.lockFile = std::move(reader);
        lock.holderText = holderTextOf(mine);
        return true;
    } catch (const std::exception& e) {
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        trMsgBoxText("Error in ProjectFileOpenSub: " + std::to_string(system ? system->code().value() : 0) +
                     " " + e.what());
        return false;
    }
}

bool ProjectFileOpen(const std::string& path, ProjectLockState& lock) {
    const std::string full = trFullPath(path);
    if (platform::fileExists(full)) platform::setReadOnly(full, false);
    RunState& run = runState();
    const bool running = run.running;
    const int limitMs = running ? kRunAccessLimitMs : run.justStarted ? 0 : kAccessLimitMs;
    StatusScope status(trMsgText(200, {full}), running);
    const std::int64_t start = platform::clock().nowMs();
    for (;;) {
        if (ProjectFileOpenSub(full, lock)) return true;
        if (!lock.failure.empty() || platform::clock().nowMs() - start >= limitMs) return false;
        // A run stopped meanwhile (Ctrl+C, SIGTERM, the stop button) waits no longer.
        if (running && !run.running) return false;
        if (running) {
            // The status window's Cancel empties its text.
            StatusWindow* window = statusWindow();
            if (window && window->statusGet().text.empty() && run.requestStop()) return false;
        }
        platform::ui().pauseMs(randomPauseMs());
    }
}

void ProjectFileClose(ProjectLockState& lock) {
    lock.projectFile.reset();
    if (lock.lockFile) {
        // Deleted while still held: once we let go, the name may already be another runner's lock file.
        std::remove(lock.lockPath.c_str());
        lock.lockFile.reset();
    }
    lock.lockPath.clear();
    lock.holderText.clear();
}

bool ProjectSectionGet(const std::string& header, const std::vector<std::string>& lines,
                       std::vector<std::string>& sectionLines) {
    sectionLines.clear();
    const std::string wanted = platform::toUpper(platform::trim(header));
    std::size_t i = 0;
    while (i < lines.size() && !(isHeader(lines[i]) && platform::toUpper(platform::trim(lines[i])) == wanted))
        ++i;
    if (i == lines.size()) return false;
    for (++i; i < lines.size() && !isHeader(lines[i]); ++i)
        if (!platform::trim(lines[i]).empty()) sectionLines.push_back(lines[i]);
    return true;
}

bool ProjectReadLines(const std::string& path, std::vector<std::string>& lines) {
    const std::int64_t start = platform::clock().nowMs();
    const int limitMs = runState().running ? kRunAccessLimitMs : 0;
    for (;;) {
        if (FileReadLines(path, lines, kFileTimeoutMs)) return true;
        if (platform::clock().nowMs() - start >= limitMs || !runState().running) return false;
    }
}

bool ProjectGeneralGet(const std::string& path, std::vector<std::string>& lines) {
    std::vector<std::string> all;
    lines.clear();
    return ProjectReadLines(path, all) && ProjectSectionGet("[GENERAL]", all, lines);
}

std::string ProjectPropGet(const std::string& path, const std::string& key) {
    std::vector<std::string> general;
    if (!ProjectGeneralGet(path, general)) return {};
    const int index = ProjectPropFind(key, general);
    return index < 0 ? std::string() : ProjectRecordPropValue(general[index]);
}

int ProjectPropFind(const std::string& key, const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t eq = lines[i].find('=');
        if (eq != std::string::npos && platform::iequals(platform::trim(lines[i].substr(0, eq)), key))
            return static_cast<int>(i);
    }
    return -1;
}

std::string ProjectRecordPropValue(const std::string& line) {
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

bool ProjectReadRaw(const std::string& path, ProjectLockState& lock, std::vector<std::string>& general,
                    std::vector<std::string>& fileList) {
    general.clear();
    fileList.clear();
    if (!ProjectFileOpen(path, lock)) return false;
    std::string content;
    if (!lock.projectFile->readAll(&content)) return false;
    const std::vector<std::string> lines = platform::splitLines(content);
    ProjectSectionGet("[GENERAL]", lines, general);
    ProjectSectionGet("[FILELIST]", lines, fileList);
    return true;
}

bool ProjectWriteRaw(ProjectLockState& lock, const std::vector<std::string>& general,
                     const std::vector<std::string>& fileList) {
    lock.projectFile.reset();
    platform::setReadOnly(lock.projectPath, false);
    FileHandle file = FileOpenRetry(lock.projectPath, "w", "rw", accessLimitMs());
    return file && file->write(rawText(general, fileList));
}

bool ProjectDwgCheckOut(const std::string& path, std::string& drawing, bool& complete, std::string* failure) {
    drawing.clear();
    complete = false;
    // A file that cannot be read is no complete project: the caller hears of a failure instead.
    std::vector<std::string> lines, general;
    if (!ProjectReadLines(path, lines)) return false;
    ProjectSectionGet("[GENERAL]", lines, general);
    if (completeLineOf(general) < 0) {
        complete = true;
        return false;
    }
    ProjectLockState lock;
    std::vector<std::string> fileList;
    if (!ProjectReadRaw(path, lock, general, fileList)) {
        if (failure) *failure = lock.failure;
        ProjectFileClose(lock);
        return false;
    }
    const int completeLine = completeLineOf(general);
    if (completeLine < 0) {
        complete = true;
        ProjectFileClose(lock);
        return false;
    }
    for (std::string& line : fileList) {
        std::vector<std::string> fields = platform::split(line, '\t');
        const bool available = fields.size() < 3 || fields[kDwgStatus].empty();
        // A line without a name or a folder names no drawing and is never taken.
        if (!available || fields.size() < 2 || fields[kDwgName].empty() || fields[kDwgFolder].empty())
            continue;
        fields.resize(std::max<std::size_t>(fields.size(), 3));
        fields[kDwgStatus] = trMsgText(201);
        drawing = fields[kDwgFolder] + fields[kDwgName];
        line = platform::join(fields, "\t");
        break;
    }
    if (drawing.empty()) {
        complete = true;
        general[completeLine] = "Complete=-1";
    }
    if (!ProjectWriteRaw(lock, general, fileList)) {
        drawing.clear();
        complete = false;
    }
    ProjectFileClose(lock);
    return !drawing.empty();
}

bool ProjectDwgStatusSet(const std::string& path, const std::string& drawing, const std::string& status,
                         int column) {
    if (column < 0 || column > kDwgStatus) return false;
    ProjectLockState lock;
    std::vector<std::string> general, fileList;
    bool written = false;
    if (ProjectReadRaw(path, lock, general, fileList)) {
        for (std::string& line : fileList) {
            std::vector<std::string> fields = platform::split(line, '\t');
            if (fields.size() < 2 || !platform::iequals(fields[kDwgFolder] + fields[kDwgName], drawing))
                continue;
            fields.resize(std::max<std::size_t>(fields.size(), std::size_t(column) + 1));
            fields[column] = trWithoutBreaks(status);
            line = platform::join(fields, "\t");
            written = ProjectWriteRaw(lock, general, fileList);
            break;
        }
    }
    ProjectFileClose(lock);
    return written;
}

}  // namespace tallyrun
