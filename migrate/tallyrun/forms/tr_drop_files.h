// What a drop of files and folders from the desktop adds to a drawing list: drawings only, folders with or
// without their subfolders as the user answers, nothing twice.
#pragma once

#include <string>
#include <vector>

#include "migrate/tallyrun/forms/tr_dwg_list_model.h"

namespace tallyrun {

/// True when `name` ends in ".dwg" or ".dxf" (without regard to case).
bool trIsDrawingName(const std::string& name);

/// The drawings of `folder` (full paths, sorted by name), and with `subfolders` those of every folder below
/// it too (a folder reached twice through links is read once). Unreadable folders are passed over.
std::vector<std::string> trDrawingsInFolder(const std::string& folder, bool subfolders);

/// Adds the dropped `paths` to `list` (DwgList_OLEDragDrop): a file when it is a drawing that the list does
/// not hold yet; for a folder the user is asked message 163 "Include drawings in subfolders?" (Yes/No) and
/// its drawings are added, from its subfolders too on Yes. Other files are passed over. The status window
/// shows message 199 with each dropped name meanwhile. Returns how many rows were added (with empty status).
int trAddDroppedFiles(trDwgListModel& list, const std::vector<std::string>& paths);

}  // namespace tallyrun
