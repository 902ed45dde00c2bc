// The dialogs the stand-in host can show: their captions, controls and which presses close them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct DialogControl {
    std::string className;
    std::string caption;
};

struct DialogLayout {
    std::string name;
    std::string caption;
    std::vector<DialogControl> controls;
    /// Captions of the buttons whose press closes the dialog.
    std::vector<std::string> closingButtons;
    /// Whether WM_CLOSE closes it (as its cancel button would).
    bool closesOnWmClose = false;
};

/// The layouts by name:
/// - "seven": four buttons and three static texts; only its first button closes it;
/// - "three": "Save changes to <drawing>?" with Yes, No and Cancel, each closing it, and WM_CLOSE too;
/// - "host": the host's own ten-control dialog (two buttons, five static texts, three other controls),
///   closed by OK, Cancel or WM_CLOSE;
/// - "stuck": a dialog that no button and no WM_CLOSE closes;
/// - "closeby": closed only by the button captioned `argument`, beside "&Retry", "&Yes", "OK", "&Close" and
///   "Cancel" buttons that do nothing (the one of these equal to `argument` without regard to case is it).
/// nullopt for an unknown name, or "closeby" without an argument.
std::optional<DialogLayout> findDialogLayout(const std::string& name, const std::string& argument,
                                             const std::string& drawingName);

/// Names of every layout, for messages.
std::string dialogLayoutNames();

}  // namespace vexa
