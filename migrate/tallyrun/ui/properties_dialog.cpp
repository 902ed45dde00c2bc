// The properties window of a drawing file.
#include "migrate/tallyrun/ui/properties_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

namespace {

// Builds the nine-character rwx string in owner, group, other order, with '-' for each bit not
// set. Owner read and write plus group and other read give "rw-r--r--".
QString permissionText(QFile::Permissions p) {
    const auto bit = [&](QFile::Permission f, char c) { return QChar(p & f ? c : '-'); };
    QString text;
    text += bit(QFile::ReadOwner, 'r');
    text += bit(QFile::WriteOwner, 'w');
    text += bit(QFile::ExeOwner, 'x');
    text += bit(QFile::ReadGroup, 'r');
    text += bit(QFile::WriteGroup, 'w');
    text += bit(QFile::ExeGroup, 'x');
    text += bit(QFile::ReadOther, 'r');
    text += bit(QFile::WriteOther, 'w');
    text += bit(QFile::ExeOther, 'x');
    return text;
}

}  // namespace

// Five rows of selectable values. Close hides the window instead of destroying it, so the same
// object remains for later showFile() calls.
trPropertiesDialog::trPropertiesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("PropertiesDialog");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = field(form, "Name", qmsg(23) + ":");
    folder_ = field(form, "Folder", qmsg(24) + ":");
    size_ = field(form, "Size", "Size:");
    modified_ = field(form, "Modified", "Modified:");
    permissions_ = field(form, "Permissions", "Permissions:");
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

// Adds one row: a caption and an empty, selectable, wrapping value label named `name`, which is
// returned for showFile() to fill.
QLabel* trPropertiesDialog::field(QFormLayout* form, const char* name, const QString& label) {
    auto* value = new QLabel;
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    form->addRow(label, value);
    return value;
}

// The file is read again on every call, so the values describe it at that moment. The size appears
// in the locale's short form followed by the exact byte count. An empty owner name falls back to
// the numeric owner id, and "(read-only)" is appended when the file is not writable.
void trPropertiesDialog::showFile(const std::string& path) {
    const QFileInfo info(qs(path));
    setWindowTitle(info.fileName() + " Properties");
    name_->setText(info.fileName());
    // absolutePath() has no trailing separator, so one is added.
    folder_->setText(info.absolutePath() + "/");
    const QLocale locale;
    size_->setText(locale.formattedDataSize(info.size()) + " (" + locale.toString(info.size()) + " bytes)");
    modified_->setText(locale.toString(info.lastModified(), QLocale::LongFormat));
    QString owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    permissions_->setText(permissionText(info.permissions()) + "  " + owner +
                          (info.isWritable() ? QString() : "  (read-only)"));
    // show, raise and activate bring an existing window to the front again as well as a new one.
    show();
    raise();
    activateWindow();
}

}  // namespace tallyrun
