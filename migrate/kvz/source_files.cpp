// The folder scan, the protected-file test and the read-only state of source files.
#include "migrate/kvz/source_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"

namespace kvz {

bool hasSourceName(std::string_view name) {
    return platform::iendsWith(name, "LSP") || platform::iendsWith(name, "MNL");
}

void ScanFolder(const std::string& pattern, std::vector<ScannedFile>& scanResult) {
    const std::string folder = pattern.substr(0, pattern.rfind('/') + 1);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ScanFolder(path + "/*.*", scanResult);
        } else if (hasSourceName(name)) {
            scanResult.push_back({platform::toLower(path), path});
        }
    }
    ::closedir(dir);
}

bool IsProtectedFile(const std::string& path, bool& protectedSeen) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    std::string line;
    char buffer[4096];
    bool ended = false;
    while (!ended && line.size() < kFirstLineLimit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(n));
        const auto nl = chunk.find('\n');
        ended = nl != std::string_view::npos;
        line.append(chunk.substr(0, ended ? nl : chunk.size()));
    }
    const bool hasLine = ended || !line.empty();
    ::close(fd);
    if (!hasLine) return false;
    if (line.find(kProtectedMarker) != std::string::npos) {
        protectedSeen = true;
        return false;
    }
    return true;
}

int GetReadOnlyState(const std::string& path) {
    if (!platform::fileExists(path)) return 0;
    int state = platform::isReadOnly(path) ? 1 : 0;
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (platform::folderExists(folder) && platform::isReadOnly(folder)) state |= 2;
    return state;
}

std::string programFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    const std::string exe(buffer, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace kvz
