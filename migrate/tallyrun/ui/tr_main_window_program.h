// The runner as a user starts it at a display: the main window, its command line and its event loop.
#pragma once

#include <string>
#include <vector>

namespace platform {
class QtUi;
}

namespace tallyrun {

/// Shows TallyrunForm for the command line `words` (none, a project name, or "/RUN" and a project) and runs
/// the event loop until the window is unloaded; the program's exit code. The QApplication must exist.
int trRunMainWindow(platform::QtUi& qtUi, const std::vector<std::string>& words,
                    const std::string& programPath);

/// What `tallyrun` prints when started without a display and without "/RUN".
inline constexpr char kNeedsDisplayText[] =
    "tallyrun: the Tallyrun window needs a display (DISPLAY is not set).\n"
    "To run a project without one: tallyrun /RUN PROJECT.scp\n";

}  // namespace tallyrun
