// Which files the analyzer works on: the folder scan, the protected-file test and the read-only state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvz {

/// A file found by the folder scan: its whole path in lower case, as the file list shows it, and the
/// real path by which it is loaded (file names are case-sensitive here).
struct ScannedFile {
    std::string listed;
    std::string path;
    bool operator==(const ScannedFile&) const = default;
};

/// Whether the last three characters of a name are "LSP" or "MNL" in any case (the dot is not tested).
bool hasSourceName(std::string_view name);

/// Walks the folder of `pattern` (a folder path ending in "/" followed by "*.*") depth first, in the order
/// the file system returns the entries, and appends every file with a source name. Symbolic links to
/// folders are not followed (they could loop); hidden files count like any other. A folder that cannot be
/// read is passed over; when `unreadable` is given, it gets "folder/: reason" for each.
void ScanFolder(const std::string& pattern, std::vector<ScannedFile>& scanResult,
                std::vector<std::string>* unreadable = nullptr);

/// The marker of a protected (encrypted) Morlang file, looked for in the first line.
inline constexpr std::string_view kProtectedMarker = "Vexa PROTECTED LISP file";
/// How much of a first line is looked at; a first line longer than this is cut there.
inline constexpr std::size_t kFirstLineLimit = 64 * 1024;

/// What the start of a file says about it: no first line (an empty file), protected, or to be analysed.
enum class FirstLine { Missing, Protected, Accepted };
/// Looks at the first line of `start` (the file's first bytes; a line longer than kFirstLineLimit is cut).
FirstLine examineFirstLine(std::string_view start);

/// True when the file can be analysed. False when it cannot be opened, has no first line (is empty), or
/// is protected; only the last case sets `protectedSeen`.
bool IsProtectedFile(const std::string& path, bool& protectedSeen);

/// Read-only bits of a file, from the access this process really has: 1 when it cannot write the file, 2
/// when it cannot replace files in the folder holding it (see fileIsReadOnly, folderIsReadOnly). 0 for a
/// path that cannot be looked up.
int GetReadOnlyState(const std::string& path);

}  // namespace kvz
