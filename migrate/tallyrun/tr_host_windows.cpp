// Finding the host's windows by their roles.
#include "migrate/tallyrun/tr_host_windows.h"

#include <algorithm>

#include "migrate/hostapi/host_windows.h"
#include "migrate/platform/text.h"

namespace tallyrun {

namespace {

bool isFrame(Hwnd h, const char* classText) {
    const auto info = platform::desktop::windowInfo(h);
    return info && (info->style & hostapi::kFrameStyle) == hostapi::kFrameStyle &&
           info->className.find(classText) != std::string::npos;
}

Hwnd frameOf(ProcessId pid, const char* classText) {
    for (Hwnd h : BnsWnd::topLevelWindows(pid))
        if (isFrame(h, classText)) return h;
    return 0;
}

bool isClass(Hwnd h, const char* name) {
    return platform::iequals(BnsWnd::className(h), name);
}

/// A control's text as the dialog strings show it.
std::string controlText(Hwnd h) {
    std::string text = BnsWnd::caption(h);
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::erase(text, '&');
    return text;
}

}  // namespace

Hwnd vexaMainWindow(ProcessId pid) {
    return frameOf(pid, hostapi::kMainFrameClass);
}

Hwnd vexaSecondFrame(ProcessId pid) {
    return frameOf(pid, hostapi::kSecondFrameClass);
}

Hwnd vexaCommandWindow(ProcessId pid) {
    if (!vexaSecondFrame(pid)) return 0;
    for (Hwnd top : BnsWnd::topLevelWindows(pid)) {
        for (const auto& child : BnsWnd::childWindows(top)) {
            if (child.depth > 2 &&
                platform::iequals(BnsWnd::caption(child.handle), hostapi::kCommandWindowCaption) &&
                BnsWnd::className(child.handle).find(hostapi::kMainFrameClass) != std::string::npos)
                return child.handle;
        }
    }
    return 0;
}

bool isDialog(Hwnd h) {
    if (!(BnsWnd::style(h) & hostapi::kBorderStyle)) return false;
    const auto children = BnsWnd::childWindows(h);
    return std::any_of(children.begin(), children.end(),
                       [](const auto& c) { return isClass(c.handle, hostapi::kButtonClass); });
}

Hwnd vexaDialog(ProcessId pid) {
    for (Hwnd h : BnsWnd::topLevelWindows(pid))
        if (BnsWnd::isVisible(h) && isDialog(h)) return h;
    return 0;
}

bool vexaIsIdle(ProcessId pid) {
    const Hwnd main = vexaMainWindow(pid);
    return main && BnsWnd::isEnabled(main) && !vexaDialog(pid);
}

Hwnd vexaActiveWindow(ProcessId pid) {
    if (vexaIsIdle(pid)) return vexaCommandWindow(pid);
    const Hwnd main = vexaMainWindow(pid);
    const Hwnd second = vexaSecondFrame(pid);
    for (Hwnd h : BnsWnd::topLevelWindows(pid)) {
        if (h == main || h == second || !BnsWnd::isEnabled(h)) continue;
        if (BnsWnd::isVisible(h) || isDialog(h)) return h;
    }
    return 0;
}

bool vexaResponds(ProcessId pid, const HostTimings& t) {
    const Hwnd active = vexaActiveWindow(pid);
    return active && BnsWnd::isResponsive(active, t);
}

DialogLayout dialogLayout(Hwnd dialog) {
    DialogLayout layout;
    for (const auto& c : BnsWnd::childWindows(dialog)) {
        ++layout.controls;
        if (isClass(c.handle, hostapi::kButtonClass)) ++layout.buttons;
        if (isClass(c.handle, hostapi::kStaticClass)) ++layout.statics;
    }
    return layout;
}

bool isHostOwnDialog(Hwnd h) {
    if (!isDialog(h)) return false;
    const DialogLayout l = dialogLayout(h);
    return l.controls == 10 && l.buttons == 2 && l.statics == 5;
}

std::string trGetDialogStrings(Hwnd dialog) {
    if (!BnsWnd::isWindow(dialog)) return {};
    std::string statics, buttons;
    for (const auto& c : BnsWnd::childWindows(dialog)) {
        if (!BnsWnd::isVisible(c.handle)) continue;
        if (isClass(c.handle, hostapi::kStaticClass)) {
            const std::string text = controlText(c.handle);
            if (BnsWnd::caption(c.handle) != "??") statics += " '" + text + "'";
        } else if (isClass(c.handle, hostapi::kButtonClass)) {
            buttons += " [" + controlText(c.handle) + "]";
        }
    }
    return "[[ \"" + BnsWnd::caption(dialog) + "\" ]]" + statics + buttons;
}

}  // namespace tallyrun
