// Shared access to a project file: acquiring and releasing it under its lock file, reading its sections and
// properties, and the check-out and status operations that runners on several computers use at once.
#pragma once

#include <string>
#include <vector>

#include "migrate/tallyrun/tr_file_io.h"

namespace tallyrun {

/// The project file held by this runner.
struct ProjectLockState {
    std::string projectPath;  // full, normalised path of the project file
    std::string lockPath;     // its lock file
    FileHandle projectFile;   // read access, others may read but not write; null when not held
    FileHandle lockFile;      // read access, others may read but not write; null when not held
    /// The lock file's text: the current holder (another runner's when access failed, ours when it
    /// succeeded).
    std::string holderText;
    /// Why the project cannot be had when waiting would not help (its lock file cannot be created: a folder
    /// that cannot be written, a name taken by a folder, ...); empty otherwise.
    std::string failure;

    bool held() const { return projectFile && lockFile; }
};

/// Waits and limits of project access, in milliseconds.
inline constexpr int kRunAccessLimitMs = 1200000;  // while a run is active
inline constexpr int kAccessLimitMs = 5000;        // otherwise
inline constexpr int kFileTimeoutMs = 5000;

/// The lock file of a project: its folder, "~", its name without extension, ".sck" (/p/Plan.scp:
/// /p/~Plan.sck).
std::string trLockFilePath(const std::string& projectPath);

/// This runner's identification as written into the lock file: messages 98 to 103 filled with the project
/// path, login name, USERDOMAIN, computer name, date and time (the middle three only when not empty), then
/// the process id; joined by CR LF, without a final line end.
std::string FileOpen_UserData(const std::string& path);

/// One attempt to acquire the project: writes our identification into the lock file under an exclusive open,
/// reads it back to settle races, then holds the lock file and the project file open so that others may read
/// but not write them. False when another runner holds it (its text is then in `lock.holderText`).
bool ProjectFileOpenSub(const std::string& path, ProjectLockState& lock);

/// Acquires the project, trying again after a random pause of 1 to 2000 ms until the limit has passed:
/// 1,200,000 ms while a run is active, one attempt right after a run was stopped, 5000 ms otherwise. Clears
/// the project file's read-only attribute first and shows message 200 in the status window meanwhile. During
/// a run, the status window's Cancel (which empties its text) ends the wait when the run's stop button is
/// still enabled: the button is disabled and the run marked as stopping.
bool ProjectFileOpen(const std::string& path, ProjectLockState& lock);

/// Releases the project: deletes the lock file while it is still held (so that another runner's lock file is
/// never deleted), closes both handles, and empties the lock path and the holder text.
void ProjectFileClose(ProjectLockState& lock);

/// The lines of section `header` ("[GENERAL]", compared upper-cased): the non-empty lines after the header up
/// to the next header. False (and no lines) when the header is missing.
bool ProjectSectionGet(const std::string& header, const std::vector<std::string>& lines,
                       std::vector<std::string>& sectionLines);
/// Reads a project file's lines, trying again with 5000 ms each for up to 1,200,000 ms during a run.
bool ProjectReadLines(const std::string& path, std::vector<std::string>& lines);
/// The general section of a project file. False when the file cannot be read or has none.
bool ProjectGeneralGet(const std::string& path, std::vector<std::string>& lines);
/// The value of property `key` (without regard to case) in a project file's general section; empty when
/// missing.
std::string ProjectPropGet(const std::string& path, const std::string& key);
/// The index of the first line whose trimmed text before "=" equals `key` without regard to case, or -1.
int ProjectPropFind(const std::string& key, const std::vector<std::string>& lines);
/// The text after the first "=" of a line; empty when there is none.
std::string ProjectRecordPropValue(const std::string& line);

/// Acquires the project (ProjectFileOpen) and reads its general and file-list sections as they are. False
/// without access or when the file cannot be read (the project then stays held when it was acquired).
bool ProjectReadRaw(const std::string& path, ProjectLockState& lock, std::vector<std::string>& general,
                    std::vector<std::string>& fileList);
/// Writes the project file held in `lock` in its raw form: "[GENERAL]", the general lines, an empty line,
/// "[FILELIST]", the list lines, an empty line. Retries the exclusive open for up to 1,200,000 ms during a
/// run (5000 ms otherwise). The held read handle is closed first. False when the file could not be written;
/// it then keeps its previous content.
bool ProjectWriteRaw(ProjectLockState& lock, const std::vector<std::string>& general,
                     const std::vector<std::string>& fileList);

/// Checks out the next drawing: under the project's lock, takes the first list line with an empty status and
/// a name and folder, marks it "Begin" and returns its folder followed by its name in `drawing`. When none is
/// left, `complete` is set and the file's "Complete" becomes -1; a file whose "Complete" is missing or not 0
/// is reported complete as it is. When the file cannot be read, without access, or when it could not be
/// written, `drawing` is empty and `complete` false; `failure`, when given, then says why when waiting would
/// not have helped (ProjectLockState::failure). True when a drawing was taken.
bool ProjectDwgCheckOut(const std::string& path, std::string& drawing, bool& complete,
                        std::string* failure = nullptr);

/// Sets field `column` (0 to 2) of the list line whose folder followed by name is `drawing` (without regard
/// to case) to `status`, extending a shorter line with empty fields. TAB, CR and LF in the status become
/// spaces. True when the file was written.
bool ProjectDwgStatusSet(const std::string& path, const std::string& drawing, const std::string& status,
                         int column);

}  // namespace tallyrun
