// The built-in help viewer.
#include "migrate/platform/qt/help_viewer.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace platform {

// The browser and the buttons are children of the dialog and are deleted with it. Back starts
// disabled and follows backwardAvailable; Contents returns to the first source shown.
HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName("helpViewer");
    browser_->setObjectName("helpBrowser");
    browser_->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* back = buttons->addButton(tr("Back"), QDialogButtonBox::ActionRole);
    QPushButton* contents = buttons->addButton(tr("Contents"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The title comes from the page's <title>, or else the file name: "Tallyrun Help" for a page
    // with that title, or "Tallyrun.hlp" for one without.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QFileInfo(browser_->source().toLocalFile()).fileName() : title);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    resize(640, 520);
}

void HelpViewer::showFile(const std::string& path, const std::string& topic) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    if (!topic.empty()) url.setFragment(QString::fromStdString(topic));
    // The help files carry the old extensions but hold HTML.
    browser_->setSource(url, QTextDocument::HtmlResource);
}

}  // namespace platform
