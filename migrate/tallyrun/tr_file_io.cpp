// The runner's file access over share-mode files, with whole-content replacement that keeps the old content
// on failure.
#include "migrate/tallyrun/tr_file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "migrate/platform/text.h"

namespace tallyrun {
namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeAllAt(int fd, const std::string& data, off_t at) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, at + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

/// Replaces the content of `path`, already held open by the caller with its share mode, with `content`.
/// `previous` is its current content, written back when overwriting fails part way.
bool replaceContent(const std::string& path, const std::string& previous, const std::string& content,
                    std::string* error) {
    // A descriptor of our own: the held one appends, and positioned writes need one that does not.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return fail(error, "cannot open " + path);
    bool ok = true;
    if (content.size() > previous.size()) {
        // Reserve the space first: a full disk or a size limit fails here, with nothing changed yet.
        const int err = ::posix_fallocate(fd, 0, off_t(content.size()));
        if (err != 0) {
            errno = err;
            ok = fail(error, "cannot write " + path);
        }
    }
    if (ok && !(writeAllAt(fd, content, 0) && ::ftruncate(fd, off_t(content.size())) == 0)) {
        ok = fail(error, "cannot write " + path);
        if (writeAllAt(fd, previous, 0)) (void)::ftruncate(fd, off_t(previous.size()));
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool TrFile::readAll(std::string* content, std::string* error) {
    return file_->readAll(content, error);
}

bool TrFile::write(const std::string& data, std::string* error) {
    if (mode_ != platform::FileMode::Write || replaced_) return file_->write(data, error);
    std::string previous;
    if (!file_->readAll(&previous, error)) return false;
    if (!replaceContent(path(), previous, data, error)) return false;
    replaced_ = true;
    return true;
}

FileHandle FileOpenRetry(const std::string& path, const std::string& mode, const std::string& lock,
                         int timeoutMs, std::string* error) {
    platform::FileMode fileMode;
    platform::DenyMode deny;
    if (!platform::parseFileMode(mode, &fileMode)) {
        if (error) *error = "unknown file mode \"" + mode + "\"";
        return nullptr;
    }
    if (!platform::parseLockWord(lock, &deny)) {
        if (error) *error = "unknown lock word \"" + lock + "\"";
        return nullptr;
    }
    // "w" keeps the old content until the new content is written (see TrFile).
    const platform::FileMode openAs =
        fileMode == platform::FileMode::Write ? platform::FileMode::Append : fileMode;
    auto file = platform::openSharedRetry(path, openAs, deny, timeoutMs, error);
    if (!file) return nullptr;
    return std::make_unique<TrFile>(std::move(file), fileMode);
}

bool FileReadLines(const std::string& path, std::vector<std::string>& lines, int timeoutMs) {
    lines.clear();
    FileHandle file = FileOpenRetry(path, "r", "", timeoutMs);
    std::string content;
    if (!file || !file->readAll(&content)) return false;
    lines = platform::splitLines(content);
    return true;
}

bool FileWriteLines(const std::string& path, const std::vector<std::string>& lines, int timeoutMs) {
    FileHandle file = FileOpenRetry(path, "w", "", timeoutMs);
    return file && file->write(platform::joinLinesCrLf(lines));
}

bool FileAppendLines(const std::string& path, const std::vector<std::string>& lines, int timeoutMs) {
    FileHandle file = FileOpenRetry(path, "a", "", timeoutMs);
    return file && file->write(platform::joinLinesCrLf(lines));
}

}  // namespace tallyrun
