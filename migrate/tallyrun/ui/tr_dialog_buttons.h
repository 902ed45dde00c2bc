// The row at the foot of the runner's dialogs: one button of the dialog's own on the left, OK and Cancel on
// the right.
#pragma once

class QBoxLayout;
class QPushButton;

namespace tallyrun {

struct trDialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
};

/// Adds the row to the foot of `layout`: `left` (none when null) on the left, then OK (the default button)
/// and Cancel with the runner's captions, named "ok" and "cancel". The caller connects them.
trDialogButtons trAddDialogButtons(QBoxLayout* layout, QPushButton* left = nullptr);

}  // namespace tallyrun
