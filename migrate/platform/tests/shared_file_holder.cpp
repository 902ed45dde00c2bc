// Test helper: opens files with share modes in a process of its own.
//   shared_file_holder hold PATH MODE WORD STATUS   opens once, writes "open" or the error to STATUS, and
//                                                   holds the handle until it is killed
//   shared_file_holder exclusive PATH MARKER COUNT  COUNT times: opens PATH "a" with "RW" (retrying), and
//                                                   while holding it creates MARKER exclusively, removes it
//                                                   and appends a line; exit 1 when MARKER already existed
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "migrate/platform/shared_file.h"
#include "migrate/platform/whole_file.h"

using namespace platform;

namespace {

int hold(const std::string& path, const std::string& modeWord, const std::string& lockWord,
         const std::string& status) {
    FileMode mode;
    DenyMode deny;
    if (!parseFileMode(modeWord, &mode) || !parseLockWord(lockWord, &deny)) return 2;
    std::string error;
    auto file = SharedFile::open(path, mode, deny, &error);
    if (!replaceFileAtomically(status, file ? "open" : error, &error)) return 2;
    for (;;) ::pause();
}

int exclusive(const std::string& path, const std::string& marker, int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<SharedFile> file;
        while (!(file = SharedFile::open(path, FileMode::Append, DenyMode::ReadWrite, nullptr)))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int fd = ::open(marker.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return 1;  // someone else holds the file too
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ::close(fd);
        ::unlink(marker.c_str());
        if (!file->write(std::to_string(::getpid()) + "\n", nullptr)) return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 6) return hold(argv[2], argv[3], argv[4], argv[5]);
    if (command == "exclusive" && argc == 5) return exclusive(argv[2], argv[3], std::stoi(argv[4]));
    std::fprintf(stderr,
                 "usage: shared_file_holder hold PATH MODE WORD STATUS | exclusive PATH MARKER COUNT\n");
    return 2;
}
