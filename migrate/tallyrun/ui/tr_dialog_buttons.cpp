// The row at the foot of the runner's dialogs.
#include "migrate/tallyrun/ui/tr_dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

// The buttons start with no parent; adding them to the row and the row to `layout` hands them to
// the layout's widget once the layout belongs to one, so the caller gets pointers it does not own.
trDialogButtons trAddDialogButtons(QBoxLayout* layout, QPushButton* left) {
    auto* row = new QHBoxLayout;
    if (left) row->addWidget(left);
    // The stretch pushes OK and Cancel to the right edge, however wide `left` is.
    row->addStretch(1);
    trDialogButtons buttons{new QPushButton(qmsg(46)), new QPushButton(qmsg(47))};
    buttons.ok->setObjectName("ok");
    // In a QDialog, a default button is the one Enter presses.
    buttons.ok->setDefault(true);
    buttons.cancel->setObjectName("cancel");
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    return buttons;
}

}  // namespace tallyrun
