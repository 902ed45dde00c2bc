// Starting the desktop's programs (editors, the file search tool) and finding them again while they run.
#pragma once

#include <string>
#include <vector>

#include "migrate/platform/process.h"

namespace tallyrun {

class trProgramLauncher {
  public:
    virtual ~trProgramLauncher() = default;
    /// Starts `command` (program and arguments); its process id, or 0 with `error` filled.
    virtual platform::ProcessId start(const std::vector<std::string>& command, std::string& error) = 0;
    virtual bool alive(platform::ProcessId pid) = 0;
    /// Brings the windows of a running process to the front, as far as the window system lets it.
    virtual void raise(platform::ProcessId pid) = 0;
    /// Asks a running process to end (as its window's close would).
    virtual void close(platform::ProcessId pid) = 0;
};

/// The real launcher: programs started as children in the current folder; raising through xdotool when it
/// is installed (a desktop without it leaves the window where it is).
trProgramLauncher& trDesktopLauncher();

}  // namespace tallyrun
