// The Find and Replace dialogs: they read their fields and let the engine search, replace and report.
#include "migrate/kvz/ui/find_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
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

// An editable combo whose drop-down keeps the history filled by remember(); the object name lets
// it be looked up.
QComboBox* editableCombo(const char* name) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setObjectName(name);
    box->setMinimumWidth(220);
    return box;
}

/// Keeps the texts used in the drop-down list, latest first.
void remember(QComboBox* box) {
    // Worked example: with items "b", "a" and the text "a", the old "a" is removed and put first,
    // giving "a", "b". Empty text is never stored.
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    const int at = box->findText(text);
    if (at >= 0) box->removeItem(at);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
}

/// A group box titled `title` with two radio buttons side by side, the second one checked.
struct RadioPair {
    // The group box owns both buttons through its layout. Only the first is kept, since the second
    // is checked until the user picks the first.
    QGroupBox* box;
    QRadioButton* first;
};
// For Direction this means Down by default, and for Replace In the whole file.
RadioPair radioPair(const char* title, const char* first, const char* second) {
    RadioPair pair{new QGroupBox(title), new QRadioButton(first)};
    auto* checked = new QRadioButton(second);
    checked->setChecked(true);
    auto* row = new QHBoxLayout(pair.box);
    row->addWidget(pair.first);
    row->addWidget(checked);
    return pair;
}

}  // namespace

// With forReplace, no Direction box is built, so up_ is not set here. options() then treats a
// missing up_ as searching down.
FindDialog::FindDialog(SECEditView& view, bool forReplace) : QDialog(&view), view_(view) {
    setWindowTitle("Find");
    setObjectName("findDialog");
    what_ = editableCombo("findWhat");
    wholeWord_ = new QCheckBox("Match &whole word only");
    matchCase_ = new QCheckBox("Match &case");
    // Match case starts from the editor's own options on each construction.
    matchCase_->setChecked(view.config().editorOptions().matchCase);
    regex_ = new QCheckBox("Regular &expression");
    form_ = new QFormLayout;
    auto* whatLabel = new QLabel("Fi&nd what:");
    whatLabel->setBuddy(what_);
    form_->addRow(whatLabel, what_);
    auto* options = new QVBoxLayout;
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    options->addWidget(regex_);
    columns_ = new QHBoxLayout;
    columns_->addLayout(options);
    buttons_ = new QVBoxLayout;
    // Find Next is the first button and the default, so Enter in the fields searches.
    auto* findNextButton = new QPushButton("&Find Next");
    findNextButton->setDefault(true);
    connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(); });
    buttons_->addWidget(findNextButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addLayout(columns_);
    auto* side = new QHBoxLayout;
    side->addStretch();
    side->addLayout(buttons_);
    layout->addLayout(side);
    // Mark All goes after Find Next and before Cancel. ReplaceDialog inserts at positions 1 and 2,
    // giving Find Next, Replace, Replace All, Cancel.
    if (!forReplace) {
        const RadioPair direction = radioPair("Direction", "&Up", "&Down");
        up_ = direction.first;
        columns_->addWidget(direction.box);
        auto* markAllButton = new QPushButton("&Mark All");
        connect(markAllButton, &QPushButton::clicked, this, [this] { markAll(); });
        buttons_->addWidget(markAllButton);
    }
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons_->addWidget(cancel);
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
    // Only a non-empty single-line selection is copied into the field.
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
    // Up starts at the selection's start and down at its end, so the match already selected is not
    // found again. Without a selection, the caret is the start.
    const TextPosition from = selection ? (o.searchUp ? selection->start : selection->end) : ctrl.caret();
    const auto found =
        kvz::findNext(ctrl.document(), what_->currentText().toLocal8Bit().toStdString(), o, from);
    // When nothing is found, the selection and view stay unchanged.
    if (!found) return;
    ctrl.setSelection(found->start, found->end);
    ctrl.makeLineVisible(found->start.line);
}

void FindDialog::markAll() {
    remember(what_);
    // The lines returned are handed to the view as its marked lines.
    const auto lines =
        kvz::markAll(view_.ctrl().document(), what_->currentText().toLocal8Bit().toStdString(), options());
    view_.setMarkedLines({lines.begin(), lines.end()});
}

// Built as a Find dialog without Direction and Mark All, then given its own field, scope and
// buttons.
ReplaceDialog::ReplaceDialog(SECEditView& view) : FindDialog(view, true) {
    setWindowTitle("Replace");
    setObjectName("replaceDialog");
    with_ = editableCombo("replaceWith");
    auto* withLabel = new QLabel("Re&place with:");
    withLabel->setBuddy(with_);
    form_->addRow(withLabel, with_);
    const RadioPair scope = radioPair("Replace In", "&Selection", "Wh&ole file");
    inSelection_ = scope.first;
    columns_->addWidget(scope.box);
    auto* replaceButton = new QPushButton("&Replace");
    connect(replaceButton, &QPushButton::clicked, this, [this] { replace(); });
    auto* replaceAllButton = new QPushButton("Replace &All");
    replaceAllButton->setObjectName("replaceAll");
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replaceAll(); });
    buttons_->insertWidget(1, replaceButton);
    buttons_->insertWidget(2, replaceAllButton);
}

void ReplaceDialog::replace() {
    remember(what_);
    remember(with_);
    SECEditCtrl& ctrl = view_.ctrl();
    const auto selection = ctrl.selection();
    const auto next = kvz::replaceNext(ctrl.document(), what_->currentText().toLocal8Bit().toStdString(),
                                       with_->currentText().toLocal8Bit().toStdString(), options(),
                                       selection.value_or(TextRange{ctrl.caret(), ctrl.caret()}));
    // A returned range is selected, so the next press works from it.
    if (next) ctrl.setSelection(next->start, next->end);
}

void ReplaceDialog::replaceAll() {
    remember(what_);
    remember(with_);
    SECEditCtrl& ctrl = view_.ctrl();
    std::optional<TextRange> scope;
    // The scope is set only when Selection is checked, and then it is whatever the editor reports
    // as its selection.
    if (inSelection_->isChecked()) scope = ctrl.selection();
    kvz::replaceAll(ctrl.document(), what_->currentText().toLocal8Bit().toStdString(),
                    with_->currentText().toLocal8Bit().toStdString(), options(), scope);
}

}  // namespace kvz
