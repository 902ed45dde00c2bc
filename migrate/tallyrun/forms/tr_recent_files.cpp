// The recent-file list kept under "Recent File List" in the runner's registry key.
#include "migrate/tallyrun/forms/tr_recent_files.h"

#include <algorithm>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_registry.h"

namespace tallyrun {

namespace {

std::string valueName(int n) {
    return "File" + std::to_string(n);
}

}  // namespace

std::vector<std::string> trRecentFiles() {
    std::vector<std::string> names;
    for (int n = 1; n <= kRecentFileCount; ++n) {
        std::string name = qzt_RegistryRead(kRecentFileListKey, valueName(n), "");
        // Empty slots are skipped, so gaps in the stored list close up.
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> trRecentFileAdd(const std::string& path) {
    std::vector<std::string> names = trRecentFiles();
    // With a, b, C, d stored, adding "c" removes "C" and gives c, a, b, d. Adding e to the full a,
    // b, c, d gives e, a, b, c.
    std::erase_if(names, [&](const std::string& name) { return platform::iequals(name, path); });
    names.insert(names.begin(), path);
    if (names.size() > kRecentFileCount) names.resize(kRecentFileCount);
    // All four slots are written, unused ones with "", so a shorter list leaves no stale names
    // behind. Write results are not checked, and the new list is returned either way.
    for (int n = 1; n <= kRecentFileCount; ++n)
        qzt_RegistryWrite(kRecentFileListKey, valueName(n),
                          n <= static_cast<int>(names.size()) ? names[n - 1] : "", 1);
    return names;
}

std::string trRecentMenuCaption(int n, const std::string& path) {
    return "&" + std::to_string(n) + " " + path;
}

}  // namespace tallyrun
