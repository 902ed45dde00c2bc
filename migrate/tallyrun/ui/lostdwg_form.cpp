// The lost-drawings dialog, collapsed and expanded.
#include "migrate/tallyrun/ui/lostdwg_form.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "migrate/tallyrun/ui/tr_dialog_buttons.h"
#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

// Remove is preselected. The constructor sets expanded_ to true and then calls toggleDetails(),
// which flips it to false, so the dialog opens collapsed with the details pane hidden and " >>" on
// the button.
LostdwgForm::LostdwgForm(const std::string& notfound, QWidget* parent) : QDialog(parent) {
    setObjectName("LostdwgForm");
    setWindowTitle(qmsg(115));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(qmsg(117));
    label->setObjectName("Label1");
    label->setWordWrap(true);
    layout->addWidget(label);
    remove_ = new QRadioButton(qmsg(119));
    remove_->setObjectName("RemoveOption1");
    remove_->setChecked(true);
    skip_ = new QRadioButton(qmsg(120));
    skip_->setObjectName("SkipOption2");
    layout->addWidget(remove_);
    layout->addWidget(skip_);

    details_ = new QPushButton;
    details_->setObjectName("Details");
    // The Details button goes into the same row as OK and Cancel.
    const auto [ok, cancel] = trAddDialogButtons(layout, details_);

    detailsPane_ = new QWidget;
    auto* pane = new QVBoxLayout(detailsPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    auto* notFound = new QLabel(qmsg(118));
    notFound->setObjectName("Label2");
    pane->addWidget(notFound);
    // The text is read-only and unwrapped, so each line of notfound stays on one line and scrolls
    // sideways instead.
    text_ = new QPlainTextEdit(qs(notfound));
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setBackgroundRole(QPalette::Window);
    text_->setMinimumSize(329, 120);
    pane->addWidget(text_, 1);
    layout->addWidget(detailsPane_, 1);

    connect(details_, &QPushButton::clicked, this, [this] { toggleDetails(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
    expanded_ = true;
    toggleDetails();
}

// False means Skip is chosen. It is read after the dialog closes, whether or not OK was pressed.
bool LostdwgForm::removeSelected() const {
    return remove_->isChecked();
}

// The window height is the larger of the fixed constant and the size hint, so the contents are
// never cut off. A collapsed dialog whose hint is 200 gets 200. The height is fixed, so the user
// cannot resize the window vertically.
void LostdwgForm::toggleDetails() {
    expanded_ = !expanded_;
    details_->setText(qmsg(116) + (expanded_ ? " <<" : " >>"));
    detailsPane_->setVisible(expanded_);
    const int height = expanded_ ? kLostExpandedHeight : kLostCollapsedHeight;
    setFixedHeight(std::max(height, sizeHint().height()));
}

}  // namespace tallyrun
