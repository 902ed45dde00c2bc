// Access tests on files and folders, and saving through links with the file's own permissions.
#include "migrate/kvz/editor/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "migrate/platform/whole_file.h"

namespace kvz {

namespace {

/// No write bit for anyone, or the process may not have `access` (checked with its effective ids).
bool deniedTo(const std::string& path, int access) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) != 0 && errno != ENOENT;
}

std::string reason(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view content, off_t at) {
    while (!content.empty()) {
        const ssize_t n = ::pwrite(fd, content.data(), content.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

/// Writes `content` over the file, which keeps its inode and so every hard link. Space for the new text
/// is reserved before anything is overwritten; should a write fail after that, `old` is written back.
bool rewriteInPlace(const std::string& path, std::string_view content, std::string* error) {
    std::string old;
    if (const int rc = platform::readWholeFile(path, &old); rc != 0) {
        errno = rc;
        *error = reason("cannot read", path);
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = reason("cannot open", path);
        return false;
    }
    int reserved = 0;
    if (content.size() > old.size()) reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(content.size()));
    bool ok = reserved == 0;
    if (!ok) {
        errno = reserved;
        *error = reason("no room for", path);
    } else if (!writeAll(fd, content, 0) || ::ftruncate(fd, static_cast<off_t>(content.size())) != 0 ||
               ::fsync(fd) != 0) {
        *error = reason("cannot write", path);
        writeAll(fd, old, 0);
        (void)::ftruncate(fd, static_cast<off_t>(old.size()));
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool fileIsReadOnly(const std::string& path) {
    return deniedTo(path, W_OK);
}

bool folderIsReadOnly(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return deniedTo(folder, W_OK | X_OK);
}

bool saveFileContent(const std::string& path, std::string_view content, std::string* error) {
    // Through symbolic links to the file itself; a new file is created under the name given.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat st {};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && S_ISREG(st.st_mode) && st.st_nlink > 1) return rewriteInPlace(target, content, error);

    const auto slash = target.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                       target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        // A folder the user may not create files in, holding a file the user may write: write in place.
        if (existed && S_ISREG(st.st_mode)) return rewriteInPlace(target, content, error);
        *error = reason("cannot create", path);
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The new file takes the old one's permissions and, where the process may give it away, its owner
    // before anyone can see it under the file's name.
    if (existed && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only a privileged process can give a file away; the permissions below still hold.
    }
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, content, 0) || ::fsync(fd) != 0) {
        *error = reason("cannot write", path);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        *error = reason("cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kvz
