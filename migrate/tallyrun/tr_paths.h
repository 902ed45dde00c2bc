// File names as the runner handles them: normalised full paths, extensions, validity, finding a file.
#pragma once

#include <string>

namespace tallyrun {

/// The full path of `path`: relative to the current folder when not absolute, "." and ".." resolved and
/// repeated '/' folded, without touching the disk. A leading "//" (network form) and a trailing '/' are kept.
std::string trFullPath(const std::string& path);

/// The extension of the last element of `name`, with its dot (".scp"); empty when it has none.
std::string trExtensionOf(const std::string& name);
/// `name` with `extension` (".scp") appended unless its own extension already is that (without regard to
/// case).
std::string trWithExtension(const std::string& name, const std::string& extension);

/// True when `path` can name a file: not empty, no zero character, not ending in '/', not naming "." or "..",
/// every element at most 255 bytes and the whole at most 4095.
bool trIsValidFilePath(const std::string& path);

/// `folder` with a trailing '/' (an empty folder stays empty).
std::string trWithSlash(std::string folder);

/// The full local path of an existing file named `name` (in local or network form); empty when there is none.
std::string trFileFind(const std::string& name);

}  // namespace tallyrun
