// The stand-in host's installation in the registry store: its release, product and profile keys, the
// profile's folders and log switch, and installing all of it (`vexa --install`).
#pragma once

#include <string>
#include <vector>

namespace vexa {

class Host;

/// Release and product the stand-in installs as.
inline constexpr char kInstalledRelease[] = "R16.0";
inline constexpr char kInstalledProduct[] = "VEXA-1601";
inline constexpr char kInstalledProfile[] = "Default";
/// The earlier release installed beside the current one, for the menu porter (local machine).
inline constexpr char kEarlierRelease[] = "R15.0";
inline constexpr char kEarlierProduct[] = "VEXA-1501";
/// Value of the profile's "General Configuration" listing support folders, separated by ';'.
inline constexpr char kSupportPath[] = "SupportPath";

/// What the host reads from its profile at start. Empty fields when the host is not installed.
struct HostProfile {
    std::string key;         // the profile's key under HKEY_CURRENT_USER
    std::string tempFolder;  // "TempDirectory"
    std::string logFolder;   // "LogFilePath"
    bool logOn = false;      // "LogFileOpen" is 1
    std::vector<std::string> supportFolders;
};

/// Reads the current profile from the user's registry store.
HostProfile readHostProfile();

/// Adds the profile's support folders and, when its log is on, writes everything the host prints also to
/// a log file in the log folder named after the drawing and this process. Adds the system variables
/// LOGFILEMODE (1 while logging) and LOGFILENAME (the log file, empty when none).
void applyHostProfile(Host& host, const HostProfile& profile, const std::string& drawingPath);

/// Installs the host in `folder` (created when missing): "vexa.exe" there leads to this program, the
/// support folder "Support" holds "tallyrun.lsp" (taken from beside this program), "Temp" and "Logs" serve
/// the profile; then the registry tree: release, product, `VexaLocation`, profile with its folders, log
/// switch off and support path. The earlier release R15.0 goes into the sub folder "R15.0" with a support
/// folder of its own; each release's support folder gets its menu file "vexa.mnu" (from "menus/<release>/"
/// beside this program; a menu file already there is kept) named by its profile's "MenuFile". False with
/// `error` filled when any of it fails.
bool installHost(const std::string& folder, std::string* error);

/// The folder `vexa --install` uses when none is given: `$XDG_DATA_HOME/korvel/vexa`, else
/// `~/.local/share/korvel/vexa`.
std::string defaultInstallFolder();

}  // namespace vexa
