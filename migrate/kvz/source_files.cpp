// The folder scan, the protected-file test and the read-only state of source files.
#include "migrate/kvz/source_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "migrate/kvz/editor/file_access.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"

namespace kvz {

// Only the last three characters are compared, so "helplsp" and "X.Mnl" match while "a.lsp.bak"
// does not.
bool hasSourceName(std::string_view name) {
    return platform::iendsWith(name, "LSP") || platform::iendsWith(name, "MNL");
}

void ScanFolder(const std::string& pattern, std::vector<ScannedFile>& scanResult,
                std::vector<std::string>* unreadable) {
    // The folder is everything up to and including the last '/'; the "*.*" part is never matched
    // against names. With no '/', npos + 1 wraps to 0, the folder is empty and "." is opened.
    const std::string folder = pattern.substr(0, pattern.rfind('/') + 1);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        if (unreadable) unreadable->push_back(folder + ": " + std::strerror(errno));
        return;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // readdir returns null both at the end and on an error; clearing errno before each
            // call tells the two apart.
            if (errno != 0 && unreadable) unreadable->push_back(folder + ": " + std::strerror(errno));
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + name;
        struct stat st;
        // lstat reports a link as a link, so a link to a folder is not descended into; entries
        // that cannot be looked up, for example ones removed during the scan, are skipped.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The recursion appends to the same vector before the loop goes on, which gives
            // depth-first order.
            ScanFolder(path + "/*.*", scanResult, unreadable);
        } else if (hasSourceName(name)) {
            // Any non-folder entry with a source name is recorded, links included; the listed form
            // is lower-cased while the path keeps its real case.
            scanResult.push_back({platform::toLower(path), path});
        }
    }
    ::closedir(dir);
}

FirstLine examineFirstLine(std::string_view start) {
    if (start.empty()) return FirstLine::Missing;
    // The line ends at the first '\n' or at kFirstLineLimit, whichever comes first; with no
    // newline, find gives npos and min picks the limit.
    const std::string_view line = start.substr(0, std::min(start.find('\n'), kFirstLineLimit));
    return line.find(kProtectedMarker) == std::string_view::npos ? FirstLine::Accepted : FirstLine::Protected;
}

// Bytes are read in 4096-byte chunks until a newline has arrived or the limit is reached; an
// error, end of file or no data yet on the non-blocking descriptor ends the loop with what was
// read.
bool IsProtectedFile(const std::string& path, bool& protectedSeen) {
    // Non-blocking, so that a named pipe with a source name is not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    std::string start;
    char buffer[4096];
    while (start.size() < kFirstLineLimit && start.find('\n') == std::string::npos) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        start.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    switch (examineFirstLine(start)) {
        case FirstLine::Missing:
            return false;
        case FirstLine::Protected:
            protectedSeen = true;
            return false;
        default:
            return true;
    }
}

// The bits combine, so 3 means both the file and its folder are read-only. A bare name takes "."
// as its folder, and "/x" takes "/".
int GetReadOnlyState(const std::string& path) {
    if (!platform::fileExists(path)) return 0;
    int state = fileIsReadOnly(path) ? 1 : 0;
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (folderIsReadOnly(folder)) state |= 2;
    return state;
}

}  // namespace kvz
