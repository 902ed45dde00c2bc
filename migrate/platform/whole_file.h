// Reading a whole file, and replacing a file atomically (a reader sees either the old or the new content).
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Reads the whole file into `content`. Returns 0, or the errno value of the failure (ENOENT: missing).
int readWholeFile(const std::string& path, std::string* content);

/// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over `path`; a file
/// that was there keeps its permissions. On failure `path` is unchanged, the temporary file is removed and
/// `error` says why.
bool replaceFileAtomically(const std::string& path, std::string_view content, std::string* error);

}  // namespace platform
