// Look-ups of the installed host in its registry tree: release, product, executable, profile, folders.
#pragma once

#include <string>
#include <vector>

namespace tallyrun {

/// The current release key name ("R16.0"): "CurVer" of the host's root key. A release older than 15 defers to
/// "R16.0" when that key has a non-empty "CurVer" of its own. Empty when the host is not installed.
std::string VexaCurrentRelease();
/// The current product key name: "CurVer" under the current release key; empty when missing.
std::string VexaCurrentProduct();
/// Full path of the host's executable: `VexaLocation` of the machine's product key followed by "vexa.exe"
/// ('/' between them). Empty when release, product or location is missing.
std::string VexaExecutable();
/// The extras toolkit folder: the executable's folder followed by "Kitbag/", when that folder exists; else
/// empty.
std::string VexaKitbagFolder();
/// The current profile name: default value of the product's "Profiles" key. Empty when release or product is
/// missing.
std::string VexaCurrentProfile();
/// The key path of the current profile (under HKEY_CURRENT_USER); empty when release, product or profile is
/// missing.
std::string VexaProfileKey();
/// The host's temporary folder: "TempDirectory" of the profile's "General Configuration", else the system
/// temporary folder; always ending in '/'.
std::string VexaTempFolder();
/// The host's temporary files ("*.VX$", any case, in the host's temporary folder) that process `pid` holds
/// open now; empty when it holds none or does not live.
std::vector<std::string> VexaOpenTempFiles(int pid);
/// Deletes those of `files` that are host temporary files in the host's temporary folder, ignoring failures.
/// Only files of hosts that have ended are to be given: a live host still uses its own. Returns how many
/// were deleted.
int VexaTempCleanup(const std::vector<std::string>& files);

}  // namespace tallyrun
