// The desktop folder and the desktop-wide foreground record.
#include "migrate/platform/desktop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "migrate/platform/desktop_wire.h"

namespace platform::desktop {
namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Reads the first whitespace-separated token. A missing file, an empty file or a token that does
// not parse all read as 0, meaning no window.
Hwnd readRecord(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text)) return 0;
    return wire::parseNum(text).value_or(0);
}

// Writes a temporary file named after the process and thread ids, then renames it over
// "foreground". Readers therefore see the old record or the new one whole, never a half-written
// file, and two writers never share a temporary.
bool writeRecord(const std::string& folder, Hwnd h) {
    ::mkdir(folder.c_str(), 0700);
    std::ostringstream tmpName;
    tmpName << folder << ".foreground." << ::getpid() << '.' << ::gettid();
    const std::string tmp = tmpName.str();
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << h << '\n';
        if (!out.flush()) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    // rename within one folder replaces the target in one step; on failure the temporary is
    // removed and the old record stays.
    if (std::rename(tmp.c_str(), (folder + "foreground").c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

/// Holds the lock that makes a compare-and-replace of the foreground record atomic between processes.
class ForegroundLock {
  public:
    // flock blocks until other holders release the lock. It is held until the destructor closes
    // the descriptor, so it covers exactly the lifetime of the object.
    explicit ForegroundLock(const std::string& folder) {
        ::mkdir(folder.c_str(), 0700);
        fd_ = ::open((folder + "foreground.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~ForegroundLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ForegroundLock(const ForegroundLock&) = delete;
    ForegroundLock& operator=(const ForegroundLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace

std::string desktopFolder() {
    // An empty MIGRATE_DESKTOP counts as unset. Example: MIGRATE_DESKTOP=/run/x gives "/run/x/",
    // and XDG_RUNTIME_DIR=/run/u gives "/run/u/korvel-desktop/".
    if (const char* d = std::getenv("MIGRATE_DESKTOP"); d && *d) return withSlash(d);
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return withSlash(r) + "korvel-desktop/";
    return "/tmp/korvel-desktop-" + std::to_string(::getuid()) + "/";
}

std::string socketPath(ProcessId pid) {
    return desktopFolder() + std::to_string(pid) + ".sock";
}

Hwnd foregroundWindow() {
    return readRecord(desktopFolder() + "foreground");
}

bool recordForeground(Hwnd h) {
    const std::string folder = desktopFolder();
    ForegroundLock lock(folder);
    return writeRecord(folder, h);
}

bool replaceForeground(Hwnd current, Hwnd next) {
    const std::string folder = desktopFolder();
    ForegroundLock lock(folder);
    // The read and the write happen under the same lock, so no recordForeground or
    // replaceForeground of another process can slip in between them.
    if (readRecord(folder + "foreground") != current) return false;
    return writeRecord(folder, next);
}

}  // namespace platform::desktop
