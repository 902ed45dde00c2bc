// Files opened with share modes: each open names what other openers may not do, and the rules hold
// between every handle, in this process and in others, also over a network file system.
//
// An open with access A and deny set D succeeds only when no other open handle denies A and no other
// handle's access is in D. Kept with open-file-description locks on reserved bytes far beyond any data
// (see shared_file.cpp for the byte layout and why the check is race-free). "r" is read access, "w" and
// "a" are write access; the lock words "S" and "" deny nothing. Handles are not inherited by child processes.
#pragma once

#include <memory>
#include <string>

namespace platform {

enum class FileMode { Read, Write, Append };  // "r", "w" (replace), "a"
/// What other openers may not do: nothing, read, write, or either.
enum class DenyMode { None, Read, Write, ReadWrite };

/// Parses a lock word as the runner writes it: "R" (deny read), "W" (deny write), "RW" (deny both),
/// "S" (shared) or "" (no lock clause), without regard to case. False for any other word.
bool parseLockWord(const std::string& word, DenyMode* deny);
/// Parses "r", "w", "a" without regard to case.
bool parseFileMode(const std::string& word, FileMode* mode);

/// An open file with a share mode. Closing (or destroying) the handle lifts its share mode.
class SharedFile {
  public:
    /// Opens once: "r" needs an existing file, "w" creates or empties it (only once the share check has
    /// passed), "a" creates it or keeps its content. On a sharing conflict or any other failure returns
    /// nullptr and fills `error` ("... is in use with a conflicting share mode" for a conflict).
    static std::unique_ptr<SharedFile> open(const std::string& path, FileMode mode, DenyMode deny,
                                            std::string* error);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    const std::string& path() const { return path_; }
    /// Reads the whole file from the start.
    bool readAll(std::string* content, std::string* error);
    /// Writes at the end (append) or at the current position (write).
    bool write(const std::string& data, std::string* error);
    /// Makes the written data durable (fdatasync). Other readers see written data without it.
    bool flush(std::string* error);

  private:
    SharedFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    bool fail(const char* what, std::string* error) const;
    int fd_;
    std::string path_;
};

/// Opens with retries: on failure pauses 200 ms (events keep flowing, on the process clock) and tries
/// again until `timeoutMs` has passed (0: one attempt). nullptr when every attempt failed.
std::unique_ptr<SharedFile> openSharedRetry(const std::string& path, FileMode mode, DenyMode deny,
                                            int timeoutMs, std::string* error = nullptr);

}  // namespace platform
