// The warning before writing over VEXA.MNU.
#include "migrate/ck/ui/overwrite_vexa_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "migrate/ck/ck_messages.h"

namespace Halyard {

// The dialog's label, icon, check box and button box are created as Qt children of the dialog, and
// the layouts decide where they go.
OverwriteVexaDialog::OverwriteVexaDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("OverwriteVexaDialog");
    setWindowTitle(msg::kOverwriteCaption);
    auto* text = new QLabel(msg::kOverwriteText, this);
    text->setWordWrap(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    dontWarn_ = new QCheckBox(msg::kDontWarn, this);
    auto* buttons = new QDialogButtonBox(this);
    save_ = buttons->addButton(msg::kOverwriteSave, QDialogButtonBox::AcceptRole);
    // Cancel is the default button, so pressing Enter without choosing declines the overwrite
    // rather than writing over the file.
    buttons->addButton(msg::kOverwriteCancel, QDialogButtonBox::RejectRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dontWarn_);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

bool OverwriteVexaDialog::dontWarn() const {
    return dontWarn_->isChecked();
}

OverwriteAnswer DialogOverwriteQuestion::ask() {
    OverwriteVexaDialog dialog(parent_);
    const bool save = dialog.exec() == QDialog::Accepted;
    // The "don't warn" answer counts only when the user saved. Ticking the box and then cancelling
    // gives {false, false}, so the warning is asked again next time.
    return {save, save && dialog.dontWarn()};
}

}  // namespace Halyard
