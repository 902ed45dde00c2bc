// The main window's file dialogs (ui_GetOpenFile, ui_GetSaveFile, ui_GetScriptFile, ui_GetLogFile): a choice
// that cannot be used is told and the dialog is shown again; Cancel gives an empty name.
#pragma once

#include <string>

#include "migrate/platform/ui_services.h"

namespace tallyrun {

/// A resource filter "Description(*.ext)|*.ext" as a dialog filter.
platform::FileFilter trFileFilter(int filterId);

/// Asks for an existing project file (filter 67). A folder gives message 186, a missing file 70; then the
/// dialog is shown again. Full path, or empty when cancelled.
std::string ui_GetOpenFile(const std::string& initialName = {});
/// Asks for an existing script file (filter 68), with the checks of ui_GetOpenFile.
std::string ui_GetScriptFile(const std::string& initialName);
/// Asks for a file to save a project to (filter 67, extension "scp"). A folder gives 186, a folder that does
/// not exist 187, a name that cannot name a file 69; then the dialog is shown again. Full path, or empty.
std::string ui_GetSaveFile(const std::string& initialName);
/// Asks for a log file (filter 75, extension "log"), starting from `current`, or from `projectName` with
/// ".log" when `current` is empty; checks as ui_GetSaveFile. The status window is cleared meanwhile.
std::string ui_GetLogFile(const std::string& current, const std::string& projectName);

}  // namespace tallyrun
