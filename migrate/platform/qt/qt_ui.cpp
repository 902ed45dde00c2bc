// The Qt user-interface services.
#include "migrate/platform/qt/qt_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "migrate/platform/clock.h"
#include "migrate/platform/help_files.h"
#include "migrate/platform/qt/help_viewer.h"

namespace platform {
namespace {

// Reads the std::string as UTF-8.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Pairs a Qt button with the answer id that messageBox returns for it.
struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

/// The buttons of a button set, in the platform's order.
std::vector<ButtonAnswer> buttonSet(unsigned flags) {
    // The low four bits choose the set, and any value not listed gives a lone OK. The vector's
    // order is the order the buttons are added, and the default-button index counts in that order.
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

// Bits 4 to 7 choose the icon; any other value shows none.
QMessageBox::Icon iconOf(unsigned flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

/// "Drawings (*.dwg *.dxf);;All files (*)" from the request's filters.
QString filterText(const std::vector<FileFilter>& filters) {
    // Semicolons between patterns become the spaces Qt expects, and simplified() collapses runs of
    // whitespace. {"Drawings", "*.dwg;*.dxf"} becomes "Drawings (*.dwg *.dxf)". The entries are
    // joined with ";;", which prepare splits again.
    QStringList parts;
    for (const auto& f : filters) {
        QString patterns = qs(f.patterns);
        patterns.replace(';', ' ');
        parts << qs(f.description) + " (" + patterns.simplified() + ")";
    }
    return parts.join(";;");
}

/// A file dialog set up from a request; Qt's own dialog, so that it looks and behaves alike everywhere.
void prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    // Only the fields that are set are applied, so empty ones keep Qt's defaults. The default
    // suffix is added to a typed name that has none: "Plan" with "scp" gives "Plan.scp".
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(qs(request.title));
    if (!request.initialFolder.empty()) dialog.setDirectory(qs(request.initialFolder));
    if (!request.filters.empty()) dialog.setNameFilters(filterText(request.filters).split(";;"));
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(qs(request.defaultExtension));
    if (!request.initialName.empty()) dialog.selectFile(qs(request.initialName));
}

}  // namespace

QtUi::QtUi(std::string programHelpFile) : programHelpFile_(std::move(programHelpFile)) {}

// Override cursors stack, and setWaitCursor pushes at most one. A single restore here keeps a
// destroyed QtUi from leaving the wait cursor behind.
QtUi::~QtUi() {
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

QWidget* QtUi::parentWindow() const {
    return parent_ ? parent_ : QApplication::activeWindow();
}

// Each answer button is added in set order and remembered with its answer id, so the clicked
// button can be mapped back to an id.
int QtUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
    QMessageBox box(iconOf(flags), qs(caption), qs(text), QMessageBox::NoButton, parentWindow());
    box.setObjectName("messageBox");
    const auto buttons = buttonSet(flags);
    std::vector<std::pair<QPushButton*, int>> answers;
    for (const auto& b : buttons) answers.emplace_back(box.addButton(b.button), b.answer);
    // MB_DEFBUTTON3 is tested first. The index is clamped to the last button, so MB_OK |
    // MB_DEFBUTTON3 asks for index 2 and gets 0.
    const std::size_t defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    box.setDefaultButton(answers[std::min(defaultIndex, answers.size() - 1)].first);
    // Closing the box (Escape, the window's close button) is Cancel where there is one, else OK for a lone
    // OK.
    auto cancel =
        std::find_if(answers.begin(), answers.end(), [](const auto& a) { return a.second == IDCANCEL; });
    if (cancel != answers.end())
        box.setEscapeButton(cancel->first);
    else if (answers.size() == 1)
        box.setEscapeButton(answers[0].first);
    // Help is added after the answers and is not among them, so it is never the default or escape
    // button and never an answer.
    QAbstractButton* help = (flags & MB_HELP) ? box.addButton(QMessageBox::Help) : nullptr;
    if (flags & MB_SYSTEMMODAL) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Each exec ends on a click. A Help click shows the viewer modally over the box and then shows
    // the box again.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help && clicked == help) {
            // The question stays open: show the program's help over it, then ask again.
            if (const std::string path = helpPath(programHelpFile_, &box); !path.empty()) {
                HelpViewer viewer(&box);
                viewer.showFile(path, {});
                viewer.exec();
            }
            continue;
        }
        for (const auto& [button, answer] : answers) {
            if (button == clicked) return answer;
        }
        // A close that matches no answer button counts as Cancel where there is one, else as the
        // first answer.
        return cancel != answers.end() ? IDCANCEL : answers[0].second;
    }
}

std::vector<std::string> QtUi::openFiles(const FileDialogRequest& request) {
    QFileDialog dialog(parentWindow());
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // allowMultiple takes precedence over mustExist. Without either, the user may name a file that
    // does not exist. A cancelled dialog gives an empty list.
    dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles
                       : request.mustExist   ? QFileDialog::ExistingFile
                                             : QFileDialog::AnyFile);
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdString());
    }
    return files;
}

std::optional<std::string> QtUi::saveFile(const FileDialogRequest& request) {
    QFileDialog dialog(parentWindow());
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option is the inverse of the request's flag. When asking is on, QFileDialog's own accept
    // asks before an existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

// This dialog does not go through prepare, so it has no filters, suffix or preset name.
std::optional<std::string> QtUi::chooseFolder(const std::string& title, const std::string& initialFolder) {
    QFileDialog dialog(parentWindow(), qs(title), qs(initialFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

// An empty result means the user has already been warned, so callers just stop.
std::string QtUi::helpPath(const std::string& helpFile, QWidget* parent) {
    std::string path = findHelpFile(helpFile);
    if (path.empty()) {
        QMessageBox::warning(parent, QApplication::applicationName(),
                             QObject::tr("Cannot find the help file \"%1\".").arg(qs(helpFile)));
    }
    return path;
}

// One viewer is created on first use, without a parent, and reused afterwards. Show, raise and
// activate bring an open viewer to the front. A missing help file creates no viewer.
void QtUi::showHelp(const std::string& helpFile, const std::string& topic) {
    const std::string path = helpPath(helpFile, parentWindow());
    if (path.empty()) return;
    if (!helpViewer_) helpViewer_ = std::make_unique<HelpViewer>();
    helpViewer_->showFile(path, topic);
    helpViewer_->show();
    helpViewer_->raise();
    helpViewer_->activateWindow();
}

// The guard keeps at most one override pushed, so a single restore undoes it.
void QtUi::setWaitCursor(bool on) {
    if (on == waitCursor_) return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    waitCursor_ = on;
}

void QtUi::processEvents() {
    QCoreApplication::processEvents();
}

// Any clock that is not the real one, such as a test's virtual clock, gets one pass of pending
// events and then that clock's sleepMs, with no real wait. On the real clock, each turn runs a
// nested event loop until a precise timer fires. The time left is recomputed from the end time, so
// an early wake-up loops again. An ms of zero or less runs no loop.
void QtUi::pauseMs(int ms) {
    if (!dynamic_cast<RealClock*>(&clock())) {
        QCoreApplication::processEvents();
        clock().sleepMs(ms);
        return;
    }
    const std::int64_t end = clock().nowMs() + ms;
    for (std::int64_t left = ms; left > 0; left = end - clock().nowMs()) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace platform
