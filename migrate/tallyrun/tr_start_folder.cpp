// Choosing the host's start folder from the runner's settings.
#include "migrate/tallyrun/tr_start_folder.h"

#include <filesystem>

#include "migrate/tallyrun/tr_registry.h"

namespace tallyrun {

std::string trVexaStartFolder(const std::string& drawing) {
    namespace fs = std::filesystem;
    // The mode is compared as text with the modes' decimal form; a missing value reads as "1".
    const std::string mode =
        qzt_RegistryRead(kTallyrunKey, kVexaStartDirMode, std::to_string(kStartInCurrentFolder));
    // Stays empty for mode 1 or any unknown mode. The trim below keeps a lone "/" so the root
    // folder survives.
    std::string folder;
    if (mode == std::to_string(kStartInDrawingFolder))
        folder = fs::path(drawing).parent_path().string();
    else if (mode == std::to_string(kStartInChosenFolder))
        folder = qzt_RegistryRead(kTallyrunKey, kVexaStartDir, "");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ec;
    // An empty, missing or non-folder choice falls back to the runner's current folder.
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = fs::current_path(ec).string();
    return folder;
}

}  // namespace tallyrun
