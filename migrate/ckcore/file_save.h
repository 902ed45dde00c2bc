// Writing a file image back to disk without ever leaving a half-written file in place of the old one.
#pragma once

#include <string>

#include "migrate/ckcore/file_image.h"
#include "migrate/ckcore/status.h"

namespace Halyard {

/// Writes the lines of `image` to `path`: a path that exists and is read-only gives E_ACCESSDENIED with the
/// read-only message; otherwise the lines go to a temporary file "hly..." in the target's folder, which is
/// flushed to disk and renamed over `path` (keeping the old file's permissions). Any failure gives E_FAIL
/// with the system's reason, removes the temporary file and leaves the old file as it was.
Status saveImage(const FileImage& image, const std::string& path);

/// Copies `from` to `to` unless `to` exists. False (with the reason in `error`) when the copy failed;
/// a partly written copy is removed.
bool copyFileIfAbsent(const std::string& from, const std::string& to, std::string* error);

}  // namespace Halyard
