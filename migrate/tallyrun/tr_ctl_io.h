// Loading, validating and saving a project file (module tr_ctl_io). Each procedure returns true on success
// and appends its messages, each on a new line, to an error text given by the caller.
#pragma once

#include <string>
#include <vector>

#include "migrate/tallyrun/tr_project.h"
#include "migrate/tallyrun/tr_project_file.h"

namespace tallyrun {

/// Folder forms for the list conversions.
inline constexpr int kFolderAsHeld = -1;
inline constexpr int kFolderLocal = 0;
inline constexpr int kFolderUnc = 1;

/// The shortest time-out a project may have, in seconds.
inline constexpr int kMinTimeOut = 20;

/// Loads a project from its file's lines: the general section (message 7 and false when it is missing) line
/// by line through ProjectCtlPropLoad, then the file list (list lines without exactly two TABs give message 8
/// and are loaded padded or cut to three columns). `ProjectName` becomes the path in `lock`. Loading goes on
/// after a message; the result is false when any was given.
bool ProjectCtlLoad(const ProjectLockState& lock, const std::vector<std::string>& lines,
                    trProjectClass& project, std::string& errors);
/// Applies one general-section line "key=value" (key without regard to case). Messages 8, 11 and 12.
bool ProjectCtlPropLoad(trProjectClass& project, const std::string& line, std::string& errors);

/// The drawing list as rows of name, folder and status.
std::vector<DwgItem> ProjectCtlDwgListGet(trProjectClass& project);
/// Adds `rows` to the drawing list (a drawing already there is left out).
bool ProjectCtlDwgListLoad(trProjectClass& project, const std::vector<DwgItem>& rows, std::string& errors);

/// The rows as list lines "name TAB folder TAB status", the folder kept as held (-1), in local form (0) or in
/// network form where it has one (1). TAB, CR and LF inside a field become spaces.
std::vector<std::string> Convert2DToTabDelim(const std::vector<DwgItem>& table, int mode);
/// List lines split at TABs into rows (missing fields empty, fields after the third dropped), the folder
/// converted as above and given a trailing '/' when it lacks one.
std::vector<DwgItem> ConvertTabDelimTo2D(const std::vector<std::string>& lines, int mode);

/// Runs every check below and reports every failure; true when all pass.
bool ProjectCtlValidate(trProjectClass& project, std::string& errors);
/// ".scp" appended to the name unless it has it (the project is renamed); message 13 for a name that cannot
/// name a file.
bool ValidateProjectName(trProjectClass& project, std::string& errors);
/// ".scr" appended likewise; message 14 for a name that cannot name a file, 15 for a file that is not there.
bool ValidateScriptFile(trProjectClass& project, std::string& errors);
/// Only when logging is on: ".log" appended likewise, a name without a folder put in the project's folder;
/// messages 89 (unusable name), 90 (folder not found), 198 (existing log file read-only).
bool ValidateLogFile(trProjectClass& project, std::string& errors);
/// Message 16 for a time-out below 20 seconds.
bool ValidateTimeOut(trProjectClass& project, std::string& errors);
/// Message 17 for an empty list; message 88 naming every drawing with an empty status whose file is not
/// there, whose full paths are also returned in `missing`.
bool ProjectCtlDwglistValidate(trProjectClass& project, std::string& errors,
                               std::vector<std::string>& missing);

/// Writes the whole project file: the eleven-line general block, an empty line, "[FileList]" and the drawing
/// lines, CR LF. Creates the file when missing and acquires the project when not held (message 96 with the
/// holder's text on refusal). Messages 2 (file not written; it keeps its previous content) and 4 (empty
/// list). Afterwards the project stays held with a read handle; message 97 when that handle cannot be had
/// again.
bool ProjectCtlWrite(trProjectClass& project, ProjectLockState& lock, std::string& errors);

/// `name` trimmed, with `extension` appended when its own differs, and, when it names a folder, in network
/// form when `unc` is set and in local form otherwise. An empty name stays empty.
std::string ProjectCtlFormatFilename(const std::string& name, bool unc, const std::string& extension);

}  // namespace tallyrun
