// Saving through a temporary file and a rename; the one-time copy for backups.
#include "migrate/ckcore/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "migrate/ckcore/messages.h"
#include "migrate/platform/file_attrs.h"

namespace Halyard {
namespace {

std::string systemError() {
    return std::strerror(errno);
}

// Writes all of `data`, retrying short writes. False with errno set on failure.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Collects small pieces into large writes; large pieces are written as they are.
class BufferedWriter {
  public:
    explicit BufferedWriter(int fd) : fd_(fd) { buffer_.reserve(kSize); }
    bool add(std::string_view text) {
        if (buffer_.size() + text.size() > kSize && !flush()) return false;
        if (text.size() >= kSize) return writeAll(fd_, text);
        buffer_.append(text);
        return true;
    }
    bool flush() {
        bool ok = writeAll(fd_, buffer_);
        buffer_.clear();
        return ok;
    }

  private:
    static constexpr std::size_t kSize = 1 << 18;
    int fd_;
    std::string buffer_;
};

}  // namespace

Status saveImage(const FileImage& image, const std::string& path) {
    struct stat old {};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISREG(old.st_mode) && platform::isReadOnly(path))
        return Status::fail(platform::E_ACCESSDENIED, msg::kReadOnly);

    std::string folder = platform::folderOf(path);
    std::string temp = (folder.empty() ? std::string("./") : folder) + "hlyXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Status::fail(platform::E_FAIL, systemError());

    auto fail = [&](int fdToClose) {
        std::string reason = systemError();
        if (fdToClose >= 0) ::close(fdToClose);
        ::unlink(temp.c_str());
        return Status::fail(platform::E_FAIL, reason);
    };

    mode_t mode = 0666;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail(fd);

    // Lines that lie one after the other in the image's storage (the unchanged runs of the file as read)
    // go out as one piece, large runs straight from the storage.
    BufferedWriter writer(fd);
    const auto& lines = image.lines;
    for (std::size_t i = 0; i < lines.size();) {
        const char* begin = lines[i].data;
        const char* end = begin + lines[i].size;
        for (++i; i < lines.size() && lines[i].data == end && end != nullptr; ++i) end += lines[i].size;
        if (!writer.add(std::string_view(begin, static_cast<std::size_t>(end - begin)))) return fail(fd);
    }
    if (!writer.flush() || ::fsync(fd) != 0) return fail(fd);
    if (::close(fd) != 0) return fail(-1);
    // The rename replaces the old file in one step: at every moment the path holds a whole file.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(-1);
    return Status::ok();
}

bool copyFileIfAbsent(const std::string& from, const std::string& to, std::string* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = systemError();
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        bool present = errno == EEXIST;
        *error = systemError();
        ::close(in);
        return present;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, std::string_view(buffer, static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
    }
    if (!ok) *error = systemError();
    ::close(in);
    if (::close(out) != 0 && ok) {
        ok = false;
        *error = systemError();
    }
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace Halyard
