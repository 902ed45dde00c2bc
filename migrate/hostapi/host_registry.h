// Names of the host's registry keys and values that the tools read and write.
#pragma once

#include <string_view>

namespace hostapi {

/// The host's root key under the current user; its "CurVer" names the current release key ("R16.0").
inline constexpr std::string_view kUserRootKey = "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa";
/// The host's root key under the local machine; release key, product key, then `VexaLocation`.
inline constexpr std::string_view kMachineRootKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel\\Vexa";

/// Value naming the current release key (under the root key) or the current product key (under a release
/// key).
inline constexpr std::string_view kCurVer = "CurVer";
/// The release that older releases defer to when it is installed too.
inline constexpr std::string_view kRelease16 = "R16.0";
/// Value of the machine's product key: the host's install folder.
inline constexpr std::string_view kVexaLocation = "VexaLocation";

/// Sub key of the user's product key; its default value names the current profile, its sub keys are profiles.
inline constexpr std::string_view kProfiles = "Profiles";
/// Profile sub key and value of the host's temporary folder.
inline constexpr std::string_view kGeneralConfiguration = "General Configuration";
inline constexpr std::string_view kTempDirectory = "TempDirectory";
/// Profile sub key and value of the host's log folder (obeyed by a host started afterwards).
inline constexpr std::string_view kEditorConfiguration = "Editor Configuration";
inline constexpr std::string_view kLogFilePath = "LogFilePath";
/// Profile sub key and value of the host's log switch (32-bit number, 1 on).
inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kLogFileOpen = "LogFileOpen";

}  // namespace hostapi
