// The Find and Replace dialogs: they read their fields and let the engine search, replace and report.
#include "migrate/kvz/ui/find_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "migrate/kvz/ui/sec_edit_view.h"

namespace kvz {

namespace {

QComboBox* editableCombo(const char* name) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setObjectName(name);
    box->setMinimumWidth(220);
    return box;
}

/// Keeps the texts used in the drop-down list, latest first.
void remember(QComboBox* box) {
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    const int at = box->findText(text);
    if (at >= 0) box->removeItem(at);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
}

}  // namespace

FindDialog::FindDialog(SECEditView& view, bool forReplace) : QDialog(&view), view_(view) {
    setWindowTitle("Find");
    setObjectName("findDialog");
    what_ = editableCombo("findWhat");
    wholeWord_ = new QCheckBox("Match &whole word only");
    matchCase_ = new QCheckBox("Match &case");
    matchCase_->setChecked(view.config().editorOptions().matchCase);
    regex_ = new QCheckBox("Regular &expression");
    auto* form = new QFormLayout;
    auto* whatLabel = new QLabel("Fi&nd what:");
    whatLabel->setBuddy(what_);
    form->addRow(whatLabel, what_);
    auto* options = new QVBoxLayout;
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    options->addWidget(regex_);
    auto* columns = new QHBoxLayout;
    columns->addLayout(options);
    auto* buttons = new QVBoxLayout;
    auto* findNextButton = new QPushButton("&Find Next");
    findNextButton->setDefault(true);
    connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(); });
    buttons->addWidget(findNextButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(columns);
    auto* side = new QHBoxLayout;
    side->addStretch();
    side->addLayout(buttons);
    layout->addLayout(side);
    if (!forReplace) {
        auto* direction = new QGroupBox("Direction");
        up_ = new QRadioButton("&Up");
        auto* down = new QRadioButton("&Down");
        down->setChecked(true);
        auto* d = new QHBoxLayout(direction);
        d->addWidget(up_);
        d->addWidget(down);
        columns->addWidget(direction);
        auto* markAllButton = new QPushButton("&Mark All");
        connect(markAllButton, &QPushButton::clicked, this, [this] { markAll(); });
        buttons->addWidget(markAllButton);
    }
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
}

FindOptions FindDialog::options() const {
    FindOptions o;
    o.wholeWord = wholeWord_->isChecked();
    o.matchCase = matchCase_->isChecked();
    o.regularExpression = regex_->isChecked();
    o.searchUp = up_ && up_->isChecked();
    return o;
}

void FindDialog::showWithSelection() {
    const std::string selected = view_.ctrl().selectedText();
    if (!selected.empty() && selected.find('\n') == std::string::npos)
        what_->setCurrentText(QString::fromLocal8Bit(selected));
    show();
    raise();
    what_->setFocus();
}

void FindDialog::findNext() {
    remember(what_);
    SECEditCtrl& ctrl = view_.ctrl();
    const FindOptions o = options();
    const auto selection = ctrl.selection();
    const TextPosition from = selection ? (o.searchUp ? selection->start : selection->end) : ctrl.caret();
    const auto found =
        kvz::findNext(ctrl.document(), what_->currentText().toLocal8Bit().toStdString(), o, from);
    if (!found) return;
    ctrl.setSelection(found->start, found->end);
    ctrl.makeLineVisible(found->start.line);
}

void FindDialog::markAll() {
    remember(what_);
    const auto lines =
        kvz::markAll(view_.ctrl().document(), what_->currentText().toLocal8Bit().toStdString(), options());
    view_.setMarkedLines({lines.begin(), lines.end()});
}

ReplaceDialog::ReplaceDialog(SECEditView& view) : FindDialog(view, true) {
    setWindowTitle("Replace");
    setObjectName("replaceDialog");
    with_ = editableCombo("replaceWith");
    auto* withLabel = new QLabel("Re&place with:");
    withLabel->setBuddy(with_);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    static_cast<QFormLayout*>(layout->itemAt(0)->layout())->addRow(withLabel, with_);
    auto* scope = new QGroupBox("Replace In");
    inSelection_ = new QRadioButton("&Selection");
    auto* whole = new QRadioButton("Wh&ole file");
    whole->setChecked(true);
    auto* s = new QHBoxLayout(scope);
    s->addWidget(inSelection_);
    s->addWidget(whole);
    static_cast<QHBoxLayout*>(layout->itemAt(1)->layout())->addWidget(scope);
    auto* buttons = static_cast<QVBoxLayout*>(
        static_cast<QHBoxLayout*>(layout->itemAt(2)->layout())->itemAt(1)->layout());
    auto* replaceButton = new QPushButton("&Replace");
    connect(replaceButton, &QPushButton::clicked, this, [this] { replace(); });
    auto* replaceAllButton = new QPushButton("Replace &All");
    replaceAllButton->setObjectName("replaceAll");
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replaceAll(); });
    buttons->insertWidget(1, replaceButton);
    buttons->insertWidget(2, replaceAllButton);
}

void ReplaceDialog::replace() {
    remember(what_);
    remember(with_);
    SECEditCtrl& ctrl = view_.ctrl();
    const auto selection = ctrl.selection();
    const auto next = kvz::replaceNext(ctrl.document(), what_->currentText().toLocal8Bit().toStdString(),
                                       with_->currentText().toLocal8Bit().toStdString(), options(),
                                       selection.value_or(TextRange{ctrl.caret(), ctrl.caret()}));
    if (next) ctrl.setSelection(next->start, next->end);
}

void ReplaceDialog::replaceAll() {
    remember(what_);
    remember(with_);
    SECEditCtrl& ctrl = view_.ctrl();
    std::optional<TextRange> scope;
    if (inSelection_->isChecked()) scope = ctrl.selection();
    kvz::replaceAll(ctrl.document(), what_->currentText().toLocal8Bit().toStdString(),
                    with_->currentText().toLocal8Bit().toStdString(), options(), scope);
}

}  // namespace kvz
