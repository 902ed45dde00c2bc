// The logic of VexaStartOptions: where the host is started during runs, read from and stored in the
// runner's registry key.
#pragma once

#include <string>

namespace tallyrun {

struct trStartFolderChoice {
    /// 0 none selected, else kStartInCurrentFolder, kStartInDrawingFolder or kStartInChosenFolder.
    int mode = 0;
    /// The text of `StartDir`.
    std::string startDir;
};

/// A folder text fit for a caption: longer than 25 characters it is its first 3, "..." and its last 22.
std::string trShortFolder(const std::string& folder);
/// The caption of `Option1`: message 108 with the current folder, shortened and in double quotes.
std::string trCurrentFolderCaption();
/// On activation: the stored mode (0 for a value other than 1 to 3) and the stored folder (the current folder
/// when empty).
trStartFolderChoice trStartFolderLoad();
/// OK: modes 1 and 2 are stored as they are; mode 3 needs an existing folder (190 "Folder not found" for an
/// empty or missing one, 191 for a file; information boxes) and stores it, then the mode. False, with
/// nothing stored, when the dialog must stay open.
bool trStartFolderSave(const trStartFolderChoice& choice);

}  // namespace tallyrun
