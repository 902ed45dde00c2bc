// Whole-file reading and atomic replacing on POSIX.
#include "migrate/kvz/editor/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvz::editor {

namespace {

bool fail(std::string* error, const std::string& what, int code) {
    // A null `error` skips the message. The result is always false, so callers can write `return
    // fail(...)`.
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, which keeps the loop from spinning when nothing
        // can be written.
        if (n <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool readFileText(const std::string& path, std::string* content, std::string* error) {
    // Non-blocking, so that a named pipe given by mistake is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(error, path, errno);
    struct stat st {};
    int code = 0;
    // Directories get EISDIR and other non-regular files EINVAL, so the reason tells the two
    // apart.
    if (::fstat(fd, &st) != 0)
        code = errno;
    else if (S_ISDIR(st.st_mode))
        code = EISDIR;
    else if (!S_ISREG(st.st_mode))
        code = EINVAL;
    if (code != 0) {
        ::close(fd);
        return fail(error, path, code);
    }
    std::string text;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    // The file may grow or shrink while it is read: read until the end whatever its size was.
    for (;;) {
        // The buffer starts at the size fstat gave and grows by 65536 bytes whenever it is full. A
        // 10-byte file fills it in one read and grows to 65546; the next read returns 0 and ends
        // the loop. An empty file grows at once and ends on its first read.
        if (filled == text.size()) text.resize(text.size() + 65536);
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            code = errno;
            ::close(fd);
            return fail(error, path, code);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The spare room is trimmed, and `content` is set only on this successful path, so every
    // failure leaves it unchanged.
    text.resize(filled);
    *content = std::move(text);
    return true;
}

bool replaceFileText(const std::string& path, std::string_view content, std::string* error) {
    // The temporary file lies in the same folder as `path`, and so on the same file system, which
    // rename needs to replace the file atomically.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(error, path, errno);
    struct stat st;
    // A file that did not exist gets 0644. mkstemp creates the temporary file for its owner only,
    // so without fchmod the saved file would stay private.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it, so a failure of fchmod, write or fsync reports
    // its own reason.
    const int code = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    // When everything before succeeded, the failure is the rename's. The temporary file is removed
    // in both cases.
    const int failure = ok ? errno : code;
    ::unlink(temp.c_str());
    return fail(error, path, failure);
}

}  // namespace kvz::editor
