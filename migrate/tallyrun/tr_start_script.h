// The start-up script that makes a new host load the support script and run the user's script on its
// drawing, and the names of the temporary scripts of the runner and of a host.
#pragma once

#include <string>
#include <vector>

#include "migrate/platform/process.h"

namespace tallyrun {

/// The host's support script, loaded first by every start-up script.
inline constexpr char kSupportScriptName[] = "tallyrun.lsp";

/// The runner's start-up script: the temporary folder, "Tallyrun", this runner's process id, ".scr".
std::string TmpScrFilename();
/// The temporary script of host process `pid` as the host side names it: the temporary folder,
/// "Tallyrun", the host's process id, ".scr".
std::string VexaTmpScrFilename(platform::ProcessId pid);

/// Where the support script lies: in the host's install folder or its "Support" folder. When it is in
/// neither, the bare name, which the host looks up on its own search path.
std::string trSupportScriptPath();

/// The start-up script, exactly two lines:
///   (load "<support script>")
///   (qzt-script-run "<user's script>" T)
/// Both names are written as Morlang strings (hostapi::morlangString) and kept exactly as given: a backslash
/// in a name is part of the name here, not a separator.
std::vector<std::string> trStartScriptLines(const std::string& supportScript, const std::string& userScript);

}  // namespace tallyrun
