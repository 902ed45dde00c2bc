// The user's host log setting shared by the runners of this computer: the first runner that switches the
// host's log to its private folder saves the user's own setting, the last one that lets go puts it back,
// whatever the order in which they start and end; a runner that died is dropped, so it pins nothing.
#pragma once

#include <string>

#include "migrate/platform/process.h"

namespace tallyrun {

/// Where the saved setting and the runners using it are kept: below the runner's own registry key, one key
/// per host profile.
inline constexpr char kHostLogRecordKey[] = "HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\\HostLogSetting";

/// The identity of a live process of this computer: its id and its start time, so that a later process that
/// happens to get the same id is not taken for it. Empty when the process does not exist.
std::string trRunnerId(platform::ProcessId pid);
/// Whether the process named by a trRunnerId text is still the same live process.
bool trRunnerAlive(const std::string& runnerId);

/// Points the host's log (profile key `profileKey`: "LogFilePath" under "Editor Configuration",
/// "LogFileOpen" under "General") at `folder` for this runner. The user's setting is saved first when no
/// runner has saved it yet; this runner is added to the runners using it. Everything happens under one
/// lock of the registry store's folder. False when the store cannot be locked or written.
bool trHostLogSwitch(const std::string& profileKey, const std::string& folder);

/// This runner lets go of the host's log. When no live runner is left using it, the user's saved setting is
/// written back exactly (a value that was missing is removed again) and the record is deleted. True when
/// this runner was let go (whether or not the setting went back); false when the store cannot be locked or
/// written.
bool trHostLogRelease(const std::string& profileKey);

/// Drops runners that have ended from every profile's record; a record left with no live runner puts the
/// user's setting back and goes. For a runner that starts after one on this computer was killed.
void trHostLogReleaseDead();

}  // namespace tallyrun
