// Typing text into the host by WM_COPYDATA or keyboard events.
#include "migrate/tallyrun/tr_host_input.h"

#include "migrate/platform/desktop_client.h"

namespace tallyrun {

namespace {

/// WM_COPYDATA's dwData for text typed at the host's command line.
constexpr std::uint64_t kTypedInput = 1;

bool isEditingKey(char c) {
    return c == 13 || c == 27 || c == 8;
}

}  // namespace

std::string expandKeyNames(const std::string& text) {
    static const std::pair<const char*, char> names[] = {{"{BACKSPACE}", 8}, {"{ESC}", 27}, {"{ENTER}", 13}};
    std::string out = text;
    for (const auto& [name, c] : names) {
        const std::string key(name);
        for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
            out.replace(at, key.size(), 1, c);
    }
    return out;
}

bool vexaSendKeys(ProcessId pid, const std::string& text, bool direct, const HostTimings& t) {
    if (!platform::processAlive(pid)) return false;
    const Hwnd active = vexaActiveWindow(pid);
    if (!active || !BnsWnd::isResponsive(active, t)) return false;
    bool allTaken = true;
    for (char c : expandKeyNames(text)) {
        const Hwnd main = vexaMainWindow(pid);
        if (!main || !vexaCommandWindow(pid)) return false;
        const bool idle = vexaIsIdle(pid);
        if (idle && (direct || !isEditingKey(c))) {
            // A character not answered in time still waits in the host's queue, ahead of the next one.
            if (!platform::desktop::sendCopyData(main, kTypedInput, std::string(1, c) + '\0', t.messageMs))
                allTaken = false;
            continue;
        }
        Hwnd target = main;
        if (idle) {
            if (!BnsWnd::isVisible(main)) BnsWnd::showWindow(main, true);
            if (BnsWnd::showState(main) == BnsWnd::kMinimised)
                BnsWnd::setShowState(main, BnsWnd::kNormal, t.foregroundMs, t.shortPauseMs);
        } else {
            target = vexaActiveWindow(pid);
        }
        if (!BnsWnd::setForeground(target, t.foregroundMs)) return false;
        if (!BnsWnd::typeCharacter(pid, c, {}, t)) allTaken = false;
    }
    return allTaken;
}

}  // namespace tallyrun
