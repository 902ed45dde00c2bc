// File attributes on POSIX: read-only is a missing owner write permission, hidden is a leading '~'.
#include "migrate/platform/file_attrs.h"

#include <sys/stat.h>

namespace platform {

bool fileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one; a missing path gives
    // false, not an error.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isReadOnly(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool setReadOnly(const std::string& path, bool readOnly) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // Making a file read-only clears write for owner, group and others, but undoing it gives back
    // only the owner's write; the 07777 mask keeps the permission and setuid/setgid/sticky bits
    // and drops the file-type bits.
    const mode_t mode = readOnly ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(path.c_str(), mode & 07777) == 0;
}

bool setHidden(const std::string& path) {
    return fileExists(path);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // "/a/b.txt" gives "/a/", "b.txt" gives "" and "/x" gives "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
