// Whether the user may change a file or the folder that holds it, and saving a file in its place.
#pragma once

#include <string>
#include <string_view>

namespace kvz {

/// True when the file exists and cannot be written by this process: it has no write permission for
/// anyone (the read-only attribute, which holds for every user), or the process's own user and groups
/// may not write it, or it lies on a read-only file system. False for a path that cannot be looked up.
bool fileIsReadOnly(const std::string& path);

/// True when files cannot be created or replaced in the folder: no write permission for anyone, or the
/// process may not write and enter it, or a read-only file system. False for a path that is no folder.
bool folderIsReadOnly(const std::string& folder);

/// Writes `content` to the file `path` names, never leaving a half-written file:
/// - a symbolic link is followed, so that the file it points to gets the text and the link stays;
/// - an existing file keeps its permissions and, as far as the process may, its owner;
/// - a file with several hard links is rewritten in place, so that every link sees the new text; the
///   space is reserved first and, when writing fails all the same, the old text is put back;
/// - any other file is replaced by a complete new file renamed over it.
/// On failure the file holds its old text and `error` says why.
bool saveFileContent(const std::string& path, std::string_view content, std::string* error);

}  // namespace kvz
