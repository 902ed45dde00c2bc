// The start-up script and the temporary script names.
#include "migrate/tallyrun/tr_start_script.h"

#include <filesystem>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/tallyrun/tr_host_lookup.h"

namespace tallyrun {

namespace {

// The runner's and a host's script names differ only in the pid, e.g. pid 4321 gives
// "<temp>Tallyrun4321.scr".
std::string tmpScrName(platform::ProcessId pid) {
    return platform::tempFolder() + "Tallyrun" + std::to_string(pid) + ".scr";
}

}  // namespace

std::string TmpScrFilename() {
    return tmpScrName(platform::currentProcessId());
}

std::string VexaTmpScrFilename(platform::ProcessId pid) {
    return tmpScrName(pid);
}

std::string trSupportScriptPath() {
    namespace fs = std::filesystem;
    const std::string executable = VexaExecutable();
    // With no host executable found, the bare name is left for the host's search path.
    if (executable.empty()) return kSupportScriptName;
    const fs::path folder = fs::path(executable).parent_path();
    std::error_code ec;
    // The install folder is checked before its "Support" folder; the first regular file found
    // wins.
    for (const fs::path& candidate : {folder / kSupportScriptName, folder / "Support" / kSupportScriptName})
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    return kSupportScriptName;
}

std::vector<std::string> trStartScriptLines(const std::string& supportScript, const std::string& userScript) {
    // Both names are quoted by hostapi::morlangString, so backslashes and quotes in a path survive
    // into the script.
    return {"(load " + hostapi::morlangString(supportScript) + ")",
            "(qzt-script-run " + hostapi::morlangString(userScript) + " T)"};
}

}  // namespace tallyrun
