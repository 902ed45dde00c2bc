// The roles of the host's windows (main window, second frame, command window, dialogs, the active window),
// whether the host is idle, and the texts of a dialog. Windows are looked for afresh on every call.
#pragma once

#include <string>

#include "migrate/tallyrun/bns_wnd.h"

namespace tallyrun {

using BnsWnd::Hwnd;
using platform::ProcessId;

/// The first top-level window with all four frame style bits whose class contains "Afx:400000:8:"; 0 when
/// none.
Hwnd vexaMainWindow(ProcessId pid);
/// The same with the class text "Afx:400000:b:".
Hwnd vexaSecondFrame(ProcessId pid);
/// While the second frame exists: the first descendant of the host's top-level windows, deeper than 2,
/// whose caption is the host's command-window caption and whose class contains "Afx:400000:8:". 0 otherwise.
Hwnd vexaCommandWindow(ProcessId pid);

/// A bordered window with at least one child of class "BUTTON".
bool isDialog(Hwnd h);
/// The first visible dialog among the host's top-level windows; 0 when none shows.
Hwnd vexaDialog(ProcessId pid);
/// The host is idle when its main window is enabled and no dialog is showing.
bool vexaIsIdle(ProcessId pid);
/// When idle, the command window; otherwise the first top-level window other than the main window and the
/// second frame that is enabled and visible or a dialog. 0 when none.
Hwnd vexaActiveWindow(ProcessId pid);
/// The host responds when its active window answers a paint message within the responsive limit.
bool vexaResponds(ProcessId pid, const HostTimings& t = {});

/// The controls of a dialog by kind.
struct DialogLayout {
    int controls = 0;
    int buttons = 0;
    int statics = 0;
};
DialogLayout dialogLayout(Hwnd dialog);
/// The host's own dialog that is left alone: ten controls, two buttons, five static texts.
bool isHostOwnDialog(Hwnd h);

/// "[[ " + quoted caption + " ]]", then " 'text'" for each visible static text other than "??", then
/// " [text]" for each visible button; in each text CR and LF become a space and "&" is dropped. Empty when
/// `dialog` is no window.
std::string trGetDialogStrings(Hwnd dialog);

}  // namespace tallyrun
