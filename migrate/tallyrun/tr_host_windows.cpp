// Finding the host's windows by their roles.
#include "migrate/tallyrun/tr_host_windows.h"

#include <algorithm>

#include "migrate/hostapi/host_windows.h"
#include "migrate/platform/text.h"

namespace tallyrun {

namespace {

// True only when the window's facts can be read, every bit of hostapi::kFrameStyle is set (a
// partial match fails), and the class name contains `classText` anywhere in it.
bool isFrame(Hwnd h, const char* classText) {
    const auto f = BnsWnd::facts(h);
    return f && (f->style & hostapi::kFrameStyle) == hostapi::kFrameStyle &&
           f->className.find(classText) != std::string::npos;
}

// Takes the first match in the order BnsWnd::topLevelWindows gives, and 0 when there is none,
// which callers treat as "no such window".
Hwnd frameOf(ProcessId pid, const char* classText) {
    for (Hwnd h : BnsWnd::topLevelWindows(pid))
        if (isFrame(h, classText)) return h;
    return 0;
}

bool isClass(Hwnd h, const char* name) {
    return platform::iequals(BnsWnd::className(h), name);
}

/// A control's text as the dialog strings show it.
std::string controlText(std::string text) {
    // Line breaks become spaces so that a multi-line label stays on one line of the dialog
    // strings, and every '&' is removed: "&Yes" reads "Yes", and "&&" disappears entirely.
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
    // The command window is only looked for while the second frame exists, so a matching child
    // gives 0 without it.
    if (!vexaSecondFrame(pid)) return 0;
    for (Hwnd top : BnsWnd::topLevelWindows(pid)) {
        for (const auto& child : BnsWnd::childWindows(top)) {
            // Only descendants deeper than 2 count, so a shallower child with the same caption and
            // class is passed over.
            if (child.depth <= 2) continue;
            const auto f = BnsWnd::facts(child.handle);
            if (f && platform::iequals(f->caption, hostapi::kCommandWindowCaption) &&
                f->className.find(hostapi::kMainFrameClass) != std::string::npos)
                return child.handle;
        }
    }
    return 0;
}

/// A dialog by its facts: bordered, with a button among its children.
bool isDialogWindow(Hwnd h, const platform::desktop::WindowInfo& f) {
    // The border bit is checked first, so a borderless window is rejected without listing its
    // children.
    if (!(f.style & hostapi::kBorderStyle)) return false;
    const auto children = BnsWnd::childWindows(h);
    return std::any_of(children.begin(), children.end(),
                       [](const auto& c) { return isClass(c.handle, hostapi::kButtonClass); });
}

bool isDialog(Hwnd h) {
    const auto f = BnsWnd::facts(h);
    return f && isDialogWindow(h, *f);
}

Hwnd vexaDialog(ProcessId pid) {
    for (Hwnd h : BnsWnd::topLevelWindows(pid)) {
        const auto f = BnsWnd::facts(h);
        if (f && f->visible && isDialogWindow(h, *f)) return h;
    }
    return 0;
}

bool vexaIsIdle(ProcessId pid) {
    const Hwnd main = vexaMainWindow(pid);
    // A disabled main window or any visible dialog makes the host busy, and so does a missing main
    // window (0).
    return main && BnsWnd::isEnabled(main) && !vexaDialog(pid);
}

Hwnd vexaActiveWindow(ProcessId pid) {
    // When idle the command window is the active one, and it may be 0 when the second frame is
    // gone; the scan below runs only when the host is not idle.
    if (vexaIsIdle(pid)) return vexaCommandWindow(pid);
    const Hwnd main = vexaMainWindow(pid);
    const Hwnd second = vexaSecondFrame(pid);
    for (Hwnd h : BnsWnd::topLevelWindows(pid)) {
        if (h == main || h == second) continue;
        const auto f = BnsWnd::facts(h);
        // A disabled window never counts; a hidden one counts only when it still looks like a
        // dialog.
        if (f && f->enabled && (f->visible || isDialogWindow(h, *f))) return h;
    }
    return 0;
}

bool vexaResponds(ProcessId pid, const HostTimings& t) {
    const Hwnd active = vexaActiveWindow(pid);
    // With no active window the host does not respond; otherwise the answer is the paint
    // round-trip within the limits of `t`.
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
    // The counts must match exactly: one more or one fewer control of any kind makes it some other
    // dialog.
    return l.controls == 10 && l.buttons == 2 && l.statics == 5;
}

std::string trGetDialogStrings(Hwnd dialog) {
    const auto facts = BnsWnd::facts(dialog);
    if (!facts) return {};
    std::string statics, buttons;
    for (const auto& c : BnsWnd::childWindows(dialog)) {
        const auto f = BnsWnd::facts(c.handle);
        if (!f || !f->visible) continue;
        if (platform::iequals(f->className, hostapi::kStaticClass)) {
            if (f->caption != "??") statics += " '" + controlText(f->caption) + "'";
        } else if (platform::iequals(f->className, hostapi::kButtonClass)) {
            buttons += " [" + controlText(f->caption) + "]";
        }
    }
    // The caption is not passed through controlText. Example: caption Save, a static "Save
    // changes?" and buttons "&Yes" and "&No" give [[ "Save" ]] 'Save changes?' [Yes] [No].
    return "[[ \"" + facts->caption + "\" ]]" + statics + buttons;
}

}  // namespace tallyrun
