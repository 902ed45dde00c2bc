// BnsWnd: windows of other processes over the desktop client.
#include "migrate/tallyrun/bns_wnd.h"

#include <algorithm>

#include "migrate/platform/clock.h"
#include "migrate/platform/keyboard.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace tallyrun::BnsWnd {

namespace desktop = platform::desktop;

namespace {

/// Texts are read the way the platform hands them out: at most 255 characters.
std::string cut255(std::string s) {
    if (s.size() > 255) s.resize(255);
    return s;
}

std::int64_t now() {
    return platform::clock().nowMs();
}

/// Sends one key down and up with its scan code; true when both were taken.
bool keyDownUp(Hwnd target, std::uint8_t vk, const HostTimings& t) {
    const std::uint16_t scan = platform::scanCodeForKey(vk);
    const bool down = desktop::sendKey(target, vk, scan, true, t.messageMs);
    const bool up = desktop::sendKey(target, vk, scan, false, t.messageMs);
    return down && up;
}

}  // namespace

std::vector<Hwnd> topLevelWindows(ProcessId pid) {
    return desktop::topLevelWindows(pid);
}
std::vector<Hwnd> desktopWindows() {
    return desktop::desktopTopLevelWindows();
}
std::vector<ChildWindow> childWindows(Hwnd parent) {
    return desktop::childWindows(parent);
}

bool isWindow(Hwnd h) {
    return desktop::windowInfo(h).has_value();
}

std::optional<desktop::WindowInfo> facts(Hwnd h) {
    auto info = desktop::windowInfo(h);
    if (info) {
        info->className = cut255(std::move(info->className));
        info->caption = platform::trim(cut255(std::move(info->caption)));
    }
    return info;
}

std::string className(Hwnd h) {
    const auto f = facts(h);
    return f ? f->className : std::string();
}

std::string caption(Hwnd h) {
    const auto f = facts(h);
    return f ? f->caption : std::string();
}

bool setCaption(Hwnd h, const std::string& text) {
    return desktop::setCaption(h, text);
}

std::uint32_t style(Hwnd h) {
    const auto f = facts(h);
    return f ? f->style : 0;
}

bool isEnabled(Hwnd h) {
    const auto f = facts(h);
    return f && f->enabled;
}

bool isVisible(Hwnd h) {
    const auto f = facts(h);
    return f && f->visible;
}

bool closeWindow(Hwnd h) {
    return desktop::postClose(h);
}

ProcessId windowProcess(Hwnd h) {
    return isWindow(h) ? desktop::hwndProcess(h) : 0;
}

int showState(Hwnd h) {
    const auto f = facts(h);
    if (!f) return kNotAWindow;
    if (f->minimized) return kMinimised;
    return f->maximized ? kMaximised : kNormal;
}

bool setShowState(Hwnd h, int wanted, int limitMs, int pauseMs) {
    const Hwnd previous = foregroundWindow();
    const desktop::ShowCommand cmd = wanted == kMinimised   ? desktop::SW_MINIMIZE
                                     : wanted == kMaximised ? desktop::SW_SHOWMAXIMIZED
                                                            : desktop::SW_RESTORE;
    const std::int64_t start = now();
    bool reached = false;
    for (;;) {
        const int state = showState(h);
        if (state == kNotAWindow) break;
        if (state == wanted) {
            reached = true;
            break;
        }
        if (now() - start >= limitMs) break;
        desktop::showWindow(h, cmd);
        platform::ui().pauseMs(pauseMs);
    }
    if (previous && foregroundWindow() != previous) setForeground(previous, 0);
    return reached;
}

bool showWindow(Hwnd h, bool show) {
    return desktop::showWindow(h, show ? desktop::SW_SHOW : desktop::SW_HIDE);
}

bool setTopmost(Hwnd h, bool topmost) {
    return desktop::setTopmost(h, topmost);
}

Hwnd childByCaption(Hwnd parent, const std::string& text) {
    for (const auto& child : childWindows(parent))
        if (platform::iequals(caption(child.handle), text)) return child.handle;
    return 0;
}

Hwnd foregroundWindow() {
    const Hwnd h = desktop::foregroundWindow();
    return isWindow(h) ? h : 0;
}

bool setForeground(Hwnd h, int limitMs) {
    const std::int64_t start = now();
    for (;;) {
        if (!isWindow(h)) return false;
        if (desktop::setForeground(h) && desktop::foregroundWindow() == h) return true;
        if (now() - start >= limitMs) return false;
        platform::ui().pauseMs(10);
    }
}

bool isResponsive(Hwnd h, const HostTimings& t) {
    const std::int64_t start = now();
    // The tries are counted too: an unanswered message takes real time, which a virtual clock does not see.
    const int tries = std::max(1, t.responsiveMs / std::max(1, t.messageMs));
    for (int i = 1;; ++i) {
        if (desktop::sendPaint(h, t.messageMs)) return true;
        if (i >= tries || !isWindow(h) || now() - start >= t.responsiveMs) return false;
        platform::ui().processEvents();
    }
}

bool giveFocus(Hwnd h, const HostTimings& t) {
    if (!isResponsive(h, t)) return false;
    const Hwnd focus = desktop::setFocus(h);
    platform::ui().pauseMs(t.shortPauseMs);
    return focus == h || foregroundWindow() == h;
}

bool pressButton(Hwnd button, const HostTimings& t) {
    giveFocus(button, t);
    return keyDownUp(button, platform::VK_SPACE, t);
}

bool typeCharacter(ProcessId pid, char c, const TypeOptions& options, const HostTimings& t) {
    if (options.focusFirst) {
        for (int attempt = 0; attempt < 20 && !giveFocus(options.focusFirst, t); ++attempt)
            platform::ui().pauseMs(t.shortPauseMs);
    }
    const Hwnd target = foregroundWindow();
    if (!target || windowProcess(target) != pid) return false;
    const auto key = c == 27 ? platform::KeyStroke{platform::VK_ESCAPE, false} : platform::keyForChar(c);
    if (!key) return false;
    const std::uint16_t shiftScan = platform::scanCodeForKey(platform::VK_SHIFT);
    if (options.withEnd) keyDownUp(target, platform::VK_END, t);
    if (key->shift) desktop::sendKey(target, platform::VK_SHIFT, shiftScan, true, t.messageMs);
    const bool typed = keyDownUp(target, key->vk, t);
    if (key->shift) desktop::sendKey(target, platform::VK_SHIFT, shiftScan, false, t.messageMs);
    if (options.withEnd) keyDownUp(target, platform::VK_END, t);
    platform::ui().pauseMs(t.shortPauseMs);
    return typed;
}

}  // namespace tallyrun::BnsWnd
