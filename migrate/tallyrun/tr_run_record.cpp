// Runner records: one file per runner, held with an exclusive lock that the system lets go when the runner
// ends in any way.
#include "migrate/tallyrun/tr_run_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_project.h"
#include "migrate/tallyrun/tr_project_file.h"

namespace tallyrun {

namespace {

// Because only this extension is visited, a "<pid>.run.new" file that is still being made never
// reaches forEachRecord, since its extension is ".new".
constexpr const char* kRecordExtension = ".run";

std::string recordText(const trRunnerState& s) {
    return "runner=" + std::to_string(s.runner) + "\nproject=" + s.project + "\ndrawing=" + s.drawing +
           "\nhost=" + std::to_string(s.host) + "\nhostExecutable=" + s.hostExecutable + "\n";
}

// Text that does not start with a positive number gives 0, because from_chars leaves n at 0 when
// it fails. For example, "-5" gives 0 and "12x" gives 12.
platform::ProcessId number(const std::string& text) {
    platform::ProcessId n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n > 0 ? n : 0;
}

// The line is split at its first '=', so a value may itself contain '='. Lines without '=' and
// unknown keys are ignored. Keys that are missing keep their defaults, so a record without
// "runner" gives runner 0.
trRunnerState parseRecord(const std::string& text) {
    trRunnerState s;
    for (const std::string& line : platform::splitLines(text)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "runner")
            s.runner = number(value);
        else if (key == "project")
            s.project = value;
        else if (key == "drawing")
            s.drawing = value;
        else if (key == "host")
            s.host = number(value);
        else if (key == "hostExecutable")
            s.hostExecutable = value;
    }
    return s;
}

// pread reads from offset 0 without moving the file position. Reading stops at end of file, on an
// error, or once more than 64 KiB have been read.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
        if (text.size() > 64 * 1024) break;  // no record is that long: the rest is not ours to read
    }
    return text;
}

/// Every record file in the folder, with `visit` called on each opened one; `visit` returns whether the
/// file is to be removed (it then still holds its lock).
void forEachRecord(const std::function<bool(int fd, const std::string& path)>& visit) {
    // A folder that cannot be listed visits nothing, and an error during the listing ends the loop
    // early.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(trRunRecordFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() != kRecordExtension) continue;
        const std::string path = it->path().string();
        // With O_NOFOLLOW, a symbolic link that carries a record's name is not opened.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (visit(fd, path)) ::unlink(path.c_str());
        ::close(fd);
    }
}

}  // namespace

std::string trRunRecordFolder() {
    return platform::tempFolder() + "Tallyrun-runners/";
}

// On any failure (open, lock, first write or rename), the ".new" file is removed and fd_ is left
// at -1. After that, update returns false and the destructor does nothing, so the runner goes on
// without a record.
trRunRecord::trRunRecord() {
    std::error_code ec;
    std::filesystem::create_directories(trRunRecordFolder(), ec);
    // There is one record per process, named after this process id, and that name is what takeover
    // and listing read.
    path_ = trRunRecordFolder() + std::to_string(platform::currentProcessId()) + kRecordExtension;
    // Made locked and filled under another name first: a record is never seen unlocked or empty.
    const std::string making = path_ + ".new";
    fd_ = ::open(making.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    trRunnerState idle;
    idle.runner = platform::currentProcessId();
    if (fd_ >= 0 && (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || !update(idle) ||
                     ::rename(making.c_str(), path_.c_str()) != 0)) {
        ::unlink(making.c_str());
        ::close(fd_);
        fd_ = -1;
    }
}

// The name is removed before the descriptor is closed. Closing releases the lock, and a record
// still present and unlocked would look like a dead runner to the next one.
trRunRecord::~trRunRecord() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

// The file is truncated and then written at offset 0. A short write returns false.
bool trRunRecord::update(const trRunnerState& state) {
    if (fd_ < 0) return false;
    const std::string text = recordText(state);
    return ::ftruncate(fd_, 0) == 0 &&
           ::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// The exclusive try succeeds only when no live process holds the lock. This process's own record
// is skipped, and a record with runner 0 is removed without calling clean. Returning true unlinks
// the file while its lock is still held.
void trTakeOverDeadRunners(const std::function<void(const trRunnerState&)>& clean) {
    forEachRecord([&](int fd, const std::string&) {
        // The lock is free only once its runner has ended; a runner taking it over holds it meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
        const trRunnerState state = parseRecord(readAll(fd));
        if (state.runner == platform::currentProcessId()) return false;
        if (state.runner != 0) clean(state);
        return true;
    });
}

// A shared lock can be taken only when no one holds the exclusive one, which means the owner has
// ended. Such a record is released and skipped. A record that another runner is taking over at
// that moment also fails the try and is listed.
std::vector<trRunnerState> trLiveRunners() {
    std::vector<trRunnerState> live;
    forEachRecord([&](int fd, const std::string&) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            ::flock(fd, LOCK_UN);
            return false;  // gone: for the next runner to take over
        }
        live.push_back(parseRecord(readAll(fd)));
        return false;
    });
    return live;
}

// A trailing '*', which RunEvent adds after an error, is dropped first, so "X*" counts as "X". The
// dialog text from message 142 with an empty argument is used as a prefix only when it is not
// empty; otherwise every status would match it.
bool trStatusInProgress(const std::string& status) {
    std::string s = status;
    if (!s.empty() && s.back() == '*') s.pop_back();
    const std::string dialog = trMsgText(142, {""});
    return s == trMsgText(201) || s == trMsgText(149) || (!dialog.empty() && s.starts_with(dialog));
}

std::vector<std::string> trDrawingsInProgress(const std::string& project,
                                              const std::vector<std::string>& drawings) {
    std::vector<std::string> lines, list, found;
    // An empty drawings list returns an empty result without reading the project.
    if (drawings.empty() || !FileReadLines(project, lines, kFileTimeoutMs) ||
        !ProjectSectionGet("[FILELIST]", lines, list))
        return found;
    for (const std::string& line : list) {
        const std::vector<std::string> fields = platform::split(line, '\t');
        // Lines too short to hold a status field are skipped.
        if (fields.size() <= kDwgStatus || !trStatusInProgress(fields[kDwgStatus])) continue;
        // The key is the folder and the name joined with nothing between them, the same form as
        // trRunnerState::drawing. The list is matched without regard to case, and a key repeated
        // in the list is reported each time it appears.
        const std::string key = fields[kDwgFolder] + fields[kDwgName];
        if (std::any_of(drawings.begin(), drawings.end(),
                        [&](const auto& d) { return platform::iequals(d, key); }))
            found.push_back(key);
    }
    return found;
}

std::string trLeftInProgressText(const std::string& project, const std::vector<std::string>& drawings) {
    return "Left in progress by a runner that has ended: " + platform::join(drawings, ", ") +
           ". To run them again: tallyrun-project reset --in-progress \"" + project + "\"";
}

}  // namespace tallyrun
