// Inspecting and driving the windows of other processes over the desktop protocol.
//
// Every request carries a time-out, so that an owner that is hung, stopped or gone never blocks the
// caller: a window that has vanished, a process without a socket and a request that is not answered in
// time all give false, 0, an empty list or nullopt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "migrate/platform/desktop.h"

namespace platform::desktop {

/// Requests about the window table are answered by the owner's socket thread; this limit only guards
/// against an owner that is stopped altogether.
constexpr int kTableRequestMs = 1000;

struct WindowInfo {
    std::string className;
    std::string caption;
    std::uint32_t style = 0;
    bool enabled = false;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    Hwnd parent = 0;
    Hwnd owner = 0;
};

/// A descendant window and its nesting depth (1 for a direct child).
struct ChildWindow {
    Hwnd handle = 0;
    int depth = 0;
};

/// Top-level windows of one process, in desktop order.
std::vector<Hwnd> topLevelWindows(ProcessId pid);
/// Top-level windows of every process serving the desktop.
std::vector<Hwnd> desktopTopLevelWindows();
/// Every descendant of `parent`, parents before their children, each group in child order.
std::vector<ChildWindow> childWindows(Hwnd parent);
std::optional<WindowInfo> windowInfo(Hwnd h);

bool setCaption(Hwnd h, const std::string& caption);
/// Posts WM_CLOSE; true when the window existed to receive it.
bool postClose(Hwnd h);
/// A paint request answered by the owner's user-interface thread within `timeoutMs`.
bool sendPaint(Hwnd h, int timeoutMs);
/// WM_COPYDATA; the handler's result, or nullopt when not answered within `timeoutMs`.
std::optional<std::int64_t> sendCopyData(Hwnd h, std::uint64_t data, const std::string& bytes, int timeoutMs);
/// A key going down or up, for the focused window when it lies in `h`, else for `h`; true when the owner's
/// user-interface thread took it within `timeoutMs` (it is delivered later otherwise).
bool sendKey(Hwnd h, std::uint8_t vk, std::uint16_t scan, bool down, int timeoutMs);
/// Gives `h` the keyboard focus of its process when it is enabled; the focus afterwards (0: none or no
/// answer).
Hwnd setFocus(Hwnd h);
bool showWindow(Hwnd h, ShowCommand cmd);
bool setTopmost(Hwnd h, bool topmost);
/// Makes an existing window the foreground window.
bool setForeground(Hwnd h);

/// Removes the socket of a process that has ended; false when the process still lives or there was none.
bool removeStaleSocket(ProcessId pid);

}  // namespace platform::desktop
