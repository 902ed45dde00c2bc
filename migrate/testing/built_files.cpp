// Where the built programs and the source tree's fixture files are.
#include "migrate/testing/built_files.h"

#include <cstdlib>

#include "migrate/platform/process.h"

namespace migrate::testing {

std::string binDir() {
    if (const char* dir = std::getenv("KORVEL_BIN_DIR"); dir && *dir) {
        std::string folder = dir;
        if (folder.back() != '/') folder += '/';
        return folder;
    }
    return platform::programFolder();
}

std::string builtProgram(const std::string& name) {
    return binDir() + name;
}

std::string sourceFile(const std::string& relative) {
    return std::string(KORVEL_SOURCE_TREE) + "/" + relative;
}

}  // namespace migrate::testing
