// Windows of other processes: handles, style bits, show commands, the desktop folder and the foreground.
//
// A process that owns windows serves them on the Unix socket "<pid>.sock" of the desktop folder
// (desktop_server.h); other processes inspect and drive them through desktop_client.h. The foreground
// window is desktop-wide and kept in the file "foreground" of the desktop folder.
#pragma once

#include <cstdint>
#include <string>

#include "migrate/platform/process.h"

namespace platform::desktop {

/// A window: the owning process id in the high 32 bits, a number local to that process in the low ones.
/// 0 is no window.
using Hwnd = std::uint64_t;

inline Hwnd makeHwnd(ProcessId pid, std::uint32_t local) {
    return (static_cast<Hwnd>(static_cast<std::uint32_t>(pid)) << 32) | local;
}
inline ProcessId hwndProcess(Hwnd h) {
    return static_cast<ProcessId>(h >> 32);
}

/// Window style bits, with the platform's values.
enum WindowStyle : std::uint32_t {
    WS_BORDER = 0x00800000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
};

/// Show commands, with the platform's values.
enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};

/// The desktop folder: `MIGRATE_DESKTOP`, else `$XDG_RUNTIME_DIR/korvel-desktop`, else
/// `/tmp/korvel-desktop-<uid>`. Read from the environment at each call; always ending in '/'.
std::string desktopFolder();
/// The socket on which process `pid` serves its windows.
std::string socketPath(ProcessId pid);

/// The foreground window as last recorded (0 when none); the window may have vanished since.
Hwnd foregroundWindow();
/// Records `h` as the foreground window (atomic replace). False when the desktop folder cannot be written.
bool recordForeground(Hwnd h);
/// Records `next` as the foreground window only while the record still names `current`.
bool replaceForeground(Hwnd current, Hwnd next);

}  // namespace platform::desktop
