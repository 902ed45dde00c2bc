// Typing text into the host: WM_COPYDATA to the main window while it is idle, keyboard events otherwise.
#pragma once

#include <string>

#include "migrate/tallyrun/tr_host_windows.h"

namespace tallyrun {

/// `text` with the key names "{BACKSPACE}", "{ESC}" and "{ENTER}" replaced by the characters 8, 27 and 13.
std::string expandKeyNames(const std::string& text);

/// Types `text` (key names allowed) into the host. Nothing happens unless the host lives and its active
/// window is responsive. Character by character, while the main window and the command window exist: an
/// idle host gets the character as WM_COPYDATA (data 1, the character and a zero byte) unless it is
/// backspace, ESC or Enter and `direct` is false; those go by keyboard events to the main window brought
/// to the foreground; while a dialog shows, every character goes by keyboard events to the active window
/// brought to the foreground. Stops when a window cannot be brought to the foreground or the main or
/// command window is gone. True when every character was handed over and taken in time.
bool vexaSendKeys(ProcessId pid, const std::string& text, bool direct, const HostTimings& t = {});

}  // namespace tallyrun
