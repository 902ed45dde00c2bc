// The Options dialog's window: shows COptionsDlg's entries and gives the user's choices back on OK.
#include "migrate/kvz/ui/options_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kvz {

// Builds the window from the logic's current state. Each entry in entries() becomes one checkable
// list item, in order, so row i maps back to entry i in accept(). A negative selectedEntry() means
// no current row; otherwise that row is made current and scrolled to the top. Text from the logic
// is read with fromLocal8Bit, which matches the toLocal8Bit used when accept() writes it back.
OptionsWindow::OptionsWindow(COptionsDlg& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle("Options");
    setObjectName("optionsDialog");
    auto* layout = new QVBoxLayout(this);
    auto* rulesLabel = new QLabel("&Search rules:");
    list_ = new QListWidget;
    list_->setObjectName("rules");
    // The buddy lets the label's "&S" mnemonic move keyboard focus to the rule list.
    rulesLabel->setBuddy(list_);
    for (const auto& entry : logic.entries()) {
        auto* item = new QListWidgetItem(QString::fromLocal8Bit(entry.title), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (logic.selectedEntry() >= 0) {
        list_->setCurrentRow(logic.selectedEntry());
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtTop);
    }
    auto* prefixLabel = new QLabel("Prefix comments with:");
    prefix_ = new QLineEdit(QString::fromLocal8Bit(logic.commentPrefix()));
    prefix_->setObjectName("prefix");
    prefixLabel->setBuddy(prefix_);
    auto_ = new QCheckBox("Automatically insert comments above each issue when found");
    auto_->setObjectName("autoComment");
    auto_->setChecked(logic.autoComment());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(rulesLabel);
    layout->addWidget(list_);
    layout->addWidget(prefixLabel);
    layout->addWidget(prefix_);
    layout->addWidget(auto_);
    layout->addWidget(buttons);
    resize(420, 420);
}

// Writes each row's check state back by its index, then the prefix and the auto-comment flag, and
// only then closes. Cancel goes through reject(), which writes nothing, so the logic keeps its
// earlier values.
void OptionsWindow::accept() {
    for (int i = 0; i < list_->count(); ++i)
        logic_.setChecked(static_cast<std::size_t>(i), list_->item(i)->checkState() == Qt::Checked);
    logic_.setCommentPrefix(prefix_->text().toLocal8Bit().toStdString());
    logic_.setAutoComment(auto_->isChecked());
    QDialog::accept();
}

}  // namespace kvz
