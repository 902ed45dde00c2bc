// The folder the host is started in, as the user chose it in the runner's settings.
#pragma once

#include <string>

namespace tallyrun {

/// The runner's settings key and its start-folder values.
inline constexpr char kTallyrunKey[] = "HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun";
inline constexpr char kVexaStartDirMode[] = "VexaStartDirMode";
inline constexpr char kVexaStartDir[] = "VexaStartDir";

/// Start-folder modes: the runner's current folder, each drawing's folder, the folder in "VexaStartDir".
inline constexpr int kStartInCurrentFolder = 1;
inline constexpr int kStartInDrawingFolder = 2;
inline constexpr int kStartInChosenFolder = 3;

/// The start folder for the host on `drawing` (full path): by "VexaStartDirMode" (default 1), the drawing's
/// folder (2), "VexaStartDir" (3, default empty) or else the current folder. A trailing '/' is removed; an
/// empty folder or one that does not exist gives the current folder.
std::string trVexaStartFolder(const std::string& drawing);

}  // namespace tallyrun
