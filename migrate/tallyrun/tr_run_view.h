// What the run engine shows and what drives it: the run window's fields, the window as the engine sees it,
// and the tick source.
#pragma once

#include <string>

#include "migrate/tallyrun/tr_on_top.h"

namespace tallyrun {

/// The fields of the run window, owned by the engine. The window only shows them.
struct trRunFields {
    /// The window's title.
    std::string caption;
    /// Full path of the project file being run.
    std::string trProjectName;
    /// Full path of the drawing being processed; empty between drawings.
    std::string trDwgName;
    /// Process id of the running host; "0" when none.
    std::string trVexaProcID = "0";
    /// The watchdog switch, the check box "Active".
    bool trActive = false;
    /// The project's time-out in seconds.
    std::string trTimeOutInterval;
    /// Seconds left before the time-out.
    std::string Text1;
    /// Seconds since the host was started on the current drawing.
    std::string trCurDwgTime;
    /// Seconds since the run started.
    std::string trRunTime;
    /// The running status text, lines separated by '\n'.
    std::string trStatus;
    /// Whether the button "&Stop processing" can be pressed.
    bool trStopEnabled = true;
    /// Whether the run window is shown.
    bool visible = false;
};

/// The run window as the engine sees it: it shows the fields and can be kept above the host.
class trRunView : public OnTopWindow {
  public:
    /// Shows the fields (also repaints at once).
    virtual void refresh(const trRunFields& fields) = 0;
    /// The run has ended: the run window is hidden and whoever started the run takes over again.
    virtual void runEnded() = 0;
};

/// The tick that drives the engine: a timer with an interval that can be switched on and off.
class trTickSource {
  public:
    virtual ~trTickSource() = default;
    virtual void setInterval(int ms) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace tallyrun
