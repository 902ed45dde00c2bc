// The host process over the platform's processes.
#include "migrate/tallyrun/tr_host_process.h"

#include <filesystem>

namespace tallyrun {

ProcessId vexaCreateProcess(const std::string& executable, const std::vector<std::string>& args,
                            std::string startFolder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (executable.empty() || !fs::is_regular_file(executable, ec)) {
        if (error) *error = "cannot find " + executable;
        return 0;
    }
    if (startFolder.empty()) startFolder = fs::current_path(ec).string();
    while (startFolder.size() > 1 && startFolder.back() == '/') startFolder.pop_back();
    if (!fs::is_directory(startFolder, ec)) {
        if (error) *error = "start folder does not exist: " + startFolder;
        return 0;
    }
    return platform::createProcess(executable, args, startFolder, error);
}

bool vexaProcessAlive(ProcessId pid) {
    return platform::processAlive(pid);
}

bool vexaWaitForEnd(ProcessId pid, int maxMs, int pollMs) {
    return !platform::waitForExit(pid, maxMs, pollMs);
}

bool vexaTerminate(ProcessId pid) {
    return platform::processAlive(pid) && platform::terminateProcess(pid);
}

}  // namespace tallyrun
