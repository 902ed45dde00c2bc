// Dismissing the host's dialogs by pressing their buttons in a fixed order.
#include "migrate/tallyrun/tr_host_dialogs.h"

#include "migrate/hostapi/host_windows.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace tallyrun {

namespace {

constexpr int kRounds = 20;

std::vector<Hwnd> buttonsOf(Hwnd dialog) {
    std::vector<Hwnd> buttons;
    for (const auto& c : BnsWnd::childWindows(dialog))
        if (platform::iequals(BnsWnd::className(c.handle), hostapi::kButtonClass))
            buttons.push_back(c.handle);
    return buttons;
}

Hwnd buttonCaptioned(Hwnd dialog, const char* text) {
    for (Hwnd b : buttonsOf(dialog))
        if (platform::iequals(BnsWnd::caption(b), text)) return b;
    return 0;
}

void press(Hwnd button, const HostTimings& t) {
    BnsWnd::pressButton(button, t);
    platform::ui().pauseMs(t.shortPauseMs);
}

}  // namespace

bool vexaDismissDialogs(ProcessId pid, bool leaveHostDialog, const HostTimings& t) {
    for (int round = 0; round < kRounds && !vexaIsIdle(pid); ++round) {
        const Hwnd w = vexaActiveWindow(pid);
        if (!w || !BnsWnd::isResponsive(w, t)) break;
        if (leaveHostDialog && isHostOwnDialog(w)) break;
        const auto stillActive = [&] { return vexaActiveWindow(pid) == w; };

        const DialogLayout layout = isDialog(w) ? dialogLayout(w) : DialogLayout{};
        if (layout.controls == 7 && layout.buttons == 4 && layout.statics == 3) {
            // Read again: the dialog may have changed since its layout was taken.
            if (const auto buttons = buttonsOf(w); buttons.size() == 4) {
                BnsWnd::pressButton(buttons[3], t);
                BnsWnd::pressButton(buttons[0], t);
            }
            platform::ui().pauseMs(t.shortPauseMs);
        }
        if (stillActive()) {
            const auto buttons = buttonsOf(w);
            if (buttons.size() == 3 && dialogLayout(w).statics >= 1) {
                BnsWnd::pressButton(buttons[1], t);
                platform::ui().pauseMs(t.shortPauseMs);
            }
        }
        if (stillActive()) {
            BnsWnd::closeWindow(w);
            platform::ui().pauseMs(t.shortPauseMs);
        }
        // Each caption is tried once per round, so a dialog that none of them closes cannot hold the
        // runner here; the rounds bound the whole attempt.
        for (const char* text : {"cancel", "&close", "ok", "&yes"}) {
            if (!stillActive()) break;
            if (const Hwnd b = buttonCaptioned(w, text)) press(b, t);
        }
    }
    return vexaIsIdle(pid);
}

}  // namespace tallyrun
