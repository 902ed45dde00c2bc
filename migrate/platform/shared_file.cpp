// Share modes between every open handle of a file, kept with open-file-description locks.
//
// Four reserved bytes far beyond any data say what the open handles do: "someone reads", "someone writes",
// "someone denies read", "someone denies write". Every handle holds a shared (read) lock on the bytes of
// its own access and of its own deny set, through its own open file description, so handles of one process
// and of other processes are told apart alike, a crashed process lets go of its locks, and the locks go
// through the network file system's lock manager.
//
// Opening first takes its own locks and only then asks (F_OFD_GETLK, which ignores the asker's own locks)
// whether another description holds a lock on "denies my access" or "has an access I deny". Of two
// conflicting opens racing each other, whichever asks last sees the other's lock, because both locked
// before asking: never are both granted (both may be refused, and a retry settles it).
#include "migrate/platform/shared_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "migrate/platform/clock.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace platform {
namespace {

constexpr off_t kLockBase = off_t(1) << 62;
enum LockByte : off_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

struct flock byteLock(short type, LockByte which) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);  // l_pid must be 0 for description locks
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + which;
    fl.l_len = 1;
    return fl;
}

bool holdByte(int fd, LockByte which) {
    struct flock fl = byteLock(F_RDLCK, which);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

/// Whether another open file description holds a lock on the byte (our own locks do not count).
bool heldByOthers(int fd, LockByte which, bool* held) {
    struct flock fl = byteLock(F_WRLCK, which);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    *held = fl.l_type != F_UNLCK;
    return true;
}

bool deniesRead(DenyMode d) {
    return d == DenyMode::Read || d == DenyMode::ReadWrite;
}
bool deniesWrite(DenyMode d) {
    return d == DenyMode::Write || d == DenyMode::ReadWrite;
}

}  // namespace

bool parseLockWord(const std::string& word, DenyMode* deny) {
    const std::string w = toUpper(word);
    if (w.empty() || w == "S")
        *deny = DenyMode::None;
    else if (w == "R")
        *deny = DenyMode::Read;
    else if (w == "W")
        *deny = DenyMode::Write;
    else if (w == "RW")
        *deny = DenyMode::ReadWrite;
    else
        return false;
    return true;
}

bool parseFileMode(const std::string& word, FileMode* mode) {
    const std::string w = toLower(word);
    if (w == "r")
        *mode = FileMode::Read;
    else if (w == "w")
        *mode = FileMode::Write;
    else if (w == "a")
        *mode = FileMode::Append;
    else
        return false;
    return true;
}

std::unique_ptr<SharedFile> SharedFile::open(const std::string& path, FileMode mode, DenyMode deny,
                                             std::string* error) {
    auto fail = [&](const std::string& why, int fd) -> std::unique_ptr<SharedFile> {
        if (fd >= 0) ::close(fd);  // lets go of every lock taken through it
        if (error) *error = "cannot open " + path + ": " + why;
        return nullptr;
    };
    const bool reads = mode == FileMode::Read;
    // A writing handle is opened for reading too: a shared lock needs read access.
    int flags = O_CLOEXEC | (reads ? O_RDONLY : O_RDWR | O_CREAT);
    if (mode == FileMode::Append) flags |= O_APPEND;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return fail(std::strerror(errno), -1);

    std::vector<LockByte> mine{reads ? kHasRead : kHasWrite};
    if (deniesRead(deny)) mine.push_back(kDeniesRead);
    if (deniesWrite(deny)) mine.push_back(kDeniesWrite);
    std::vector<LockByte> conflicts{reads ? kDeniesRead : kDeniesWrite};
    if (deniesRead(deny)) conflicts.push_back(kHasRead);
    if (deniesWrite(deny)) conflicts.push_back(kHasWrite);

    for (LockByte b : mine) {
        if (!holdByte(fd, b)) return fail(std::string("cannot lock: ") + std::strerror(errno), fd);
    }
    for (LockByte b : conflicts) {
        bool held = false;
        if (!heldByOthers(fd, b, &held))
            return fail(std::string("cannot test locks: ") + std::strerror(errno), fd);
        if (held) return fail("it is in use with a conflicting share mode", fd);
    }
    // Only now that the share check has passed may "w" empty the file.
    if (mode == FileMode::Write && ::ftruncate(fd, 0) != 0) return fail(std::strerror(errno), fd);
    return std::unique_ptr<SharedFile>(new SharedFile(fd, path));
}

SharedFile::~SharedFile() {
    ::close(fd_);
}

bool SharedFile::fail(const char* what, std::string* error) const {
    if (error) *error = std::string("cannot ") + what + " " + path_ + ": " + std::strerror(errno);
    return false;
}

bool SharedFile::readAll(std::string* content, std::string* error) {
    content->clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("read", error);
        if (n == 0) return true;
        content->append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

bool SharedFile::write(const std::string& data, std::string* error) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("write", error);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SharedFile::flush(std::string* error) {
    return ::fdatasync(fd_) == 0 || fail("flush", error);
}

std::unique_ptr<SharedFile> openSharedRetry(const std::string& path, FileMode mode, DenyMode deny,
                                            int timeoutMs, std::string* error) {
    const std::int64_t start = clock().nowMs();
    for (;;) {
        if (auto file = SharedFile::open(path, mode, deny, error)) return file;
        if (clock().nowMs() - start >= timeoutMs) return nullptr;
        ui().pauseMs(200);
    }
}

}  // namespace platform
