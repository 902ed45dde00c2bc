// BnsWnd: the runner's toolkit for the windows of other processes. Every operation tolerates windows
// and processes that vanish between calls: it then returns false, 0 or an empty result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "migrate/platform/desktop_client.h"
#include "migrate/platform/process.h"
#include "migrate/tallyrun/tr_host_timings.h"

namespace tallyrun::BnsWnd {

using platform::ProcessId;
using platform::desktop::ChildWindow;
using platform::desktop::Hwnd;

/// Top-level windows of a process, in desktop order.
std::vector<Hwnd> topLevelWindows(ProcessId pid);
/// Top-level windows of every process on the desktop.
std::vector<Hwnd> desktopWindows();
/// Every descendant of a window with its nesting depth (1 for a direct child), parents first.
std::vector<ChildWindow> childWindows(Hwnd parent);

bool isWindow(Hwnd h);

/// What a window is (class name and caption at most 255 characters, the caption trimmed, style, enabled,
/// visible, show state), from one desktop request. Ask once where several facts of a window are needed;
/// nullopt when `h` is no window (any more).
std::optional<platform::desktop::WindowInfo> facts(Hwnd h);

/// Class name, at most 255 characters; empty when `h` is no window.
std::string className(Hwnd h);
/// Caption, at most 255 characters, trimmed; empty when `h` is no window.
std::string caption(Hwnd h);
bool setCaption(Hwnd h, const std::string& text);
std::uint32_t style(Hwnd h);
bool isEnabled(Hwnd h);
bool isVisible(Hwnd h);
/// Posts WM_CLOSE.
bool closeWindow(Hwnd h);
/// The process owning a window; 0 when `h` is no window.
ProcessId windowProcess(Hwnd h);

/// Show states.
enum ShowState : int { kNotAWindow = -2, kMinimised = -1, kNormal = 0, kMaximised = 1 };
int showState(Hwnd h);
/// Changes the show state to `wanted` (kMinimised, kNormal or kMaximised), checking every `pauseMs` up to
/// `limitMs`, and gives the foreground back to the window that had it. True when the state was reached.
bool setShowState(Hwnd h, int wanted, int limitMs, int pauseMs = 100);
/// Shows or hides a window.
bool showWindow(Hwnd h, bool show);
/// Makes a window topmost or not, without moving, sizing or activating it.
bool setTopmost(Hwnd h, bool topmost);
/// The first descendant whose caption equals `text` without regard to case; 0 when none.
Hwnd childByCaption(Hwnd parent, const std::string& text);

/// The foreground window; 0 when there is none or it has vanished.
Hwnd foregroundWindow();
/// Brings a window to the foreground, retrying every 10 ms up to `limitMs`.
bool setForeground(Hwnd h, int limitMs);

/// True when a paint message with the `messageMs` time-out is answered, tried again until `responsiveMs`.
bool isResponsive(Hwnd h, const HostTimings& t = {});
/// Gives a responsive window the keyboard focus, then pauses. True when the focus was set or the window is
/// the foreground window.
bool giveFocus(Hwnd h, const HostTimings& t = {});
/// Gives a button the focus and sends it key-down and key-up of the space bar. True when both were taken.
bool pressButton(Hwnd button, const HostTimings& t = {});

/// Options of typing one character with keyboard events.
struct TypeOptions {
    Hwnd focusFirst = 0;   // give this window the focus first (up to 20 tries)
    bool withEnd = false;  // press END before and after the key
};
/// Types one character into the foreground window with keyboard events, only while that window belongs to
/// `pid`; SHIFT is held where the layout needs it. Pauses after the character. False when nothing was typed.
bool typeCharacter(ProcessId pid, char c, const TypeOptions& options = {}, const HostTimings& t = {});

}  // namespace tallyrun::BnsWnd
