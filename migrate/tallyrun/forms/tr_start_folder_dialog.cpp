// Reading, checking and storing the host's start folder.
#include "migrate/tallyrun/forms/tr_start_folder_dialog.h"

#include <filesystem>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_registry.h"
#include "migrate/tallyrun/tr_start_folder.h"

namespace tallyrun {

namespace {

std::string currentFolder() {
    std::error_code ec;
    // The error_code form returns an empty path instead of throwing when the current folder cannot
    // be read.
    return std::filesystem::current_path(ec).string();
}

}  // namespace

std::string trShortFolder(const std::string& folder) {
    if (folder.size() <= 25) return folder;
    // A 30-character folder becomes its first 3 characters, "..." and its last 22, which is 28
    // characters in all.
    return folder.substr(0, 3) + "..." + folder.substr(folder.size() - 22);
}

std::string trCurrentFolderCaption() {
    return trMsgText(108, {"\"" + trShortFolder(currentFolder()) + "\""});
}

trStartFolderChoice trStartFolderLoad() {
    trStartFolderChoice choice;
    const std::string mode = qzt_RegistryRead(kTallyrunKey, kVexaStartDirMode, "");
    // Only the exact texts "1", "2" and "3" are taken, each converted from its digit. "01", "4" or
    // an empty value leave mode 0.
    if (mode == "1" || mode == "2" || mode == "3") choice.mode = mode[0] - '0';
    choice.startDir = qzt_RegistryRead(kTallyrunKey, kVexaStartDir, "");
    if (choice.startDir.empty()) choice.startDir = currentFolder();
    return choice;
}

bool trStartFolderSave(const trStartFolderChoice& choice) {
    constexpr unsigned kInfo = platform::MB_OK | platform::MB_ICONINFORMATION;
    if (choice.mode == kStartInChosenFolder) {
        const std::string folder = platform::trim(choice.startDir);
        const std::string full = folder.empty() ? folder : trFullPath(folder);
        // An empty name skips trFullPath and fails with 190. An existing file is reported with 191
        // before the folder test, which it would also fail.
        if (!full.empty() && platform::fileExists(full)) {
            trMsgBox(191, {folder}, kInfo);
            return false;
        }
        if (full.empty() || !platform::folderExists(full)) {
            trMsgBox(190, {folder}, kInfo);
            return false;
        }
        // The folder is stored only for the chosen-folder mode, and before the mode. Mode 0 stores
        // nothing and still returns true.
        qzt_RegistryWrite(kTallyrunKey, kVexaStartDir, full, kRegString);
    }
    if (choice.mode >= kStartInCurrentFolder && choice.mode <= kStartInChosenFolder)
        qzt_RegistryWrite(kTallyrunKey, kVexaStartDirMode, std::to_string(choice.mode), kRegString);
    return true;
}

}  // namespace tallyrun
