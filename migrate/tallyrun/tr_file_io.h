// The runner's file access: opening with a mode, a lock word and a time-out, and whole-file line operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "migrate/platform/shared_file.h"

namespace tallyrun {

/// A file opened by FileOpenRetry. Its lock word holds against every other opener until it is closed
/// (destroyed).
///
/// A file opened with "w" keeps its previous content until the first write, which replaces the content as a
/// whole: the space for the new content is reserved first, and only then is the old content overwritten and
/// the file cut to its new length. A write that fails before that leaves the previous content untouched; one
/// that fails while overwriting (an I/O error) puts the previous content back. Later writes append. (Writing
/// to a temporary file and renaming it over the file is not possible while other runners hold the file open.)
class TrFile {
  public:
    TrFile(std::unique_ptr<platform::SharedFile> file, platform::FileMode mode)
        : file_(std::move(file)), mode_(mode) {}

    const std::string& path() const { return file_->path(); }
    /// Reads the whole file. False with `error` on failure.
    bool readAll(std::string* content, std::string* error = nullptr);
    /// Writes `data`: the first write of a "w" file replaces its content, every other write appends.
    /// False with `error` on failure; see the class comment for what is left then.
    bool write(const std::string& data, std::string* error = nullptr);

  private:
    std::unique_ptr<platform::SharedFile> file_;
    platform::FileMode mode_;
    bool replaced_ = false;
};

using FileHandle = std::unique_ptr<TrFile>;

/// Opens `path` with mode "r" (read; the file must exist), "w" (write, replacing) or "a" (append) and the
/// lock word "R" (others may not read), "W" (others may not write), "RW" (neither), "S" or "" (nothing
/// denied), both without regard to case. On failure pauses 200 ms (window events keep flowing) and tries
/// again until `timeoutMs` has passed (0: one attempt). nullptr when every attempt failed or the mode or word
/// is unknown; `error` then says why.
FileHandle FileOpenRetry(const std::string& path, const std::string& mode, const std::string& lock,
                         int timeoutMs, std::string* error = nullptr);

/// Reads every line of a file (LF or CR LF; a last line without a line end counts), opened "r" without a lock
/// word within `timeoutMs`. False when the file could not be opened or read (`lines` is then empty).
bool FileReadLines(const std::string& path, std::vector<std::string>& lines, int timeoutMs);
/// Replaces a file's content with `lines`, each ending in CR LF (opened "w", no lock word). False on failure,
/// with the previous content kept.
bool FileWriteLines(const std::string& path, const std::vector<std::string>& lines, int timeoutMs);
/// Appends `lines`, each ending in CR LF (opened "a", no lock word). False on failure.
bool FileAppendLines(const std::string& path, const std::vector<std::string>& lines, int timeoutMs);

}  // namespace tallyrun
