// File attributes and existence checks, with the platform's meaning of read-only and hidden.
#pragma once

#include <string>

namespace platform {

bool fileExists(const std::string& path);    // a regular file
bool folderExists(const std::string& path);  // a directory
/// Read-only is the absence of write permission for the owner.
bool isReadOnly(const std::string& path);
bool setReadOnly(const std::string& path, bool readOnly);
/// Hidden files keep their leading '~'; there is nothing to set. Returns whether the file exists.
bool setHidden(const std::string& path);
/// Folder part of a path including its trailing '/', or empty when there is none.
std::string folderOf(const std::string& path);
/// Name part of a path (after the last '/').
std::string fileNameOf(const std::string& path);

}  // namespace platform
