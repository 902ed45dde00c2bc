// Finding the suite's help files beside the program.
#include "migrate/platform/help_files.h"

#include <cstdlib>
#include <vector>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/process.h"

namespace platform {
std::string findHelpFile(const std::string& helpFile) {
    if (helpFile.empty()) return {};
    // A name containing '/' is not searched for; it is returned only when it names an existing
    // regular file.
    if (helpFile.find('/') != std::string::npos) return fileExists(helpFile) ? helpFile : std::string();
    std::vector<std::string> folders;
    if (const char* named = std::getenv("MIGRATE_HELP"); named && *named)
        folders.push_back(std::string(named) + "/");
    const std::string program = programFolder();
    if (!program.empty()) {
        folders.push_back(program);
        folders.push_back(program + "help/");
    }
    // The first folder holding the file wins, so the folder named in the environment overrides the
    // program's copies; an unset or empty variable adds no folder.
    for (const auto& folder : folders) {
        if (fileExists(folder + helpFile)) return folder + helpFile;
    }
    return {};
}

}  // namespace platform
