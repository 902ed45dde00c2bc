// Names of the host's registry keys and values that the tools read and write.
#pragma once

#include <string_view>

namespace hostapi {

/// The host's root key under the current user; its "CurVer" names the current release key ("R16.0").
inline constexpr char kUserRootKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa";
/// The host's root key under the local machine; release key, product key, then `VexaLocation`.
inline constexpr char kMachineRootKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel\\Vexa";

/// Value naming the current release key (under the root key) or the current product key (under a release
/// key).
inline constexpr char kCurVer[] = "CurVer";
/// The release that older releases defer to when it is installed too.
inline constexpr char kRelease16[] = "R16.0";
/// Value of the machine's product key: the host's install folder.
inline constexpr char kVexaLocation[] = "VexaLocation";

/// Sub key of the user's product key; its default value names the current profile, its sub keys are profiles.
inline constexpr char kProfiles[] = "Profiles";
/// Profile sub key and value of the host's temporary folder.
inline constexpr char kGeneralConfiguration[] = "General Configuration";
inline constexpr char kTempDirectory[] = "TempDirectory";
/// Profile sub key and value of the host's log folder (obeyed by a host started afterwards).
inline constexpr char kEditorConfiguration[] = "Editor Configuration";
inline constexpr char kLogFilePath[] = "LogFilePath";
/// Profile sub key and value of the host's log switch (32-bit number, 1 on).
inline constexpr char kGeneral[] = "General";
inline constexpr char kLogFileOpen[] = "LogFileOpen";

}  // namespace hostapi
