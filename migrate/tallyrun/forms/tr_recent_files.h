// The recent-file list of the File menu: up to four project names in the registry, most recent first.
#pragma once

#include <string>
#include <vector>

namespace tallyrun {

inline constexpr char kRecentFileListKey[] =
    "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Tallyrun\\Recent File List";
inline constexpr int kRecentFileCount = 4;

/// The names stored as "File1" to "File4", in that order, empty ones left out.
std::vector<std::string> trRecentFiles();

/// UpdateRecentFileLists: puts `path` first, removes an older copy of it (without regard to case) and keeps
/// four names. Returns the new list. False-free: a store that cannot be written keeps its old list.
std::vector<std::string> trRecentFileAdd(const std::string& path);

/// The caption of recent-file menu item `n` (1 to 4): "&n " followed by the name.
std::string trRecentMenuCaption(int n, const std::string& path);

}  // namespace tallyrun
