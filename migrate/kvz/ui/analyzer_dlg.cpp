// CAnalyzerDlg: the controls, the resizing table, F3 and Escape, Close and the close box, Help, About.
#include "migrate/kvz/ui/analyzer_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "migrate/kvz/settings.h"
#include "migrate/kvz/ui/options_window.h"
#include "migrate/kvz/ui/print_job.h"
#include "migrate/kvz/ui/sec_edit_view.h"
#include "migrate/platform/qt/help_viewer.h"
#include "migrate/platform/qt/qt_ui.h"
#include "migrate/platform/ui_services.h"

namespace kvz {

namespace {

// Names in analyzerControls() that map to a Control become push buttons. Any other name becomes a
// label, except the five special widgets. button() uses at(), so a Control missing from this map
// throws.
const std::map<std::string, Control> kButtons = {
    {"openFile", Control::OpenFile},
    {"openFolder", Control::OpenFolder},
    {"nextFile", Control::NextFile},
    {"find", Control::Find},
    {"insertComment", Control::InsertComment},
    {"recheck", Control::Recheck},
    {"save", Control::Save},
    {"print", Control::Print},
    {"options", Control::Options},
    {"stop", Control::Stop},
    {"close", Control::Close},
    {"help", Control::Help},
};

}  // namespace

// Drawn at run time: a rounded blue square inset by 2 pixels, a yellow lens between 36 and 56, and
// a handle to 58,58.
QIcon kvzIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(32, 96, 176));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 10, 10);
    p.setBrush(QColor(255, 210, 64));
    p.drawEllipse(36, 36, 20, 20);  // the magnifier's lens
    p.setPen(QPen(QColor(255, 210, 64), 5));
    p.drawLine(40, 40, 58, 58);
    p.setPen(Qt::white);
    QFont font("Sans", 28, QFont::Bold);
    p.setFont(font);
    // The white text is kept to the left part of the icon so the lens stays visible.
    p.drawText(QRect(6, 2, 40, 48), Qt::AlignCenter, "(K");
    return QIcon(pixmap);
}

CAnalyzerDlg::CAnalyzerDlg(platform::Registry& registry, std::string rulesPath, std::string languageFile,
                           QWidget* parent)
    : QDialog(parent), registry_(registry), languageFile_(std::move(languageFile)) {
    setObjectName("CAnalyzerDlg");
    setWindowTitle("Morlang Compatibility Analyzer");
    // These flags give the dialog minimize, maximize and close boxes like a main window.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(kvzIcon());
    setSizeGripEnabled(true);
    // config_ is loaded before buildControls(), because the SECEditView created there reads it.
    config_.load(languageFile_, "LSP", registry_, languageKey("LSP"));
    // The Analyzer gets this window as its AnalyzerView and shares ctrl_ with the editor view. The
    // controls it drives are only created by the next line.
    analyzer_ = std::make_unique<Analyzer>(*this, ctrl_, std::move(rulesPath));
    buildControls();
}

// Only the Qt implementation of the platform UI holds a help viewer; for any other implementation,
// nothing is done.
CAnalyzerDlg::~CAnalyzerDlg() {
    // The help viewer belongs to this window: it goes when the window goes.
    if (auto* qt = dynamic_cast<platform::QtUi*>(&platform::ui()); qt && qt->helpViewer())
        qt->helpViewer()->close();
}

QRect CAnalyzerDlg::pixels(const Rect& r) const {
    // Dialog units on the dialog's font: a quarter of the mean width of the 52 letters (rounded, as dialog
    // templates are laid out), an eighth of the line height. The font's own "average" width is narrower and
    // left captions touching their buttons' edges.
    const QFontMetrics metrics(font());
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Worked example: if the 52 letters take 370 pixels, 370/26 = 14 and (14+1)/2 = 7, which is
    // 370/52 rounded. The max() keeps both units at least 1.
    const int baseX = std::max(1, (letters / 26 + 1) / 2), baseY = std::max(1, metrics.height());
    auto x = [&](int dlu) { return dlu * baseX / 4; };
    auto y = [&](int dlu) { return dlu * baseY / 8; };
    // Rect's right and bottom are exclusive, while QRect's corner point is inclusive, hence the
    // -1. With baseX 7, 100 units become 175, so the QRect's right is 174.
    return QRect(QPoint(x(r.left), y(r.top)), QPoint(x(r.right) - 1, y(r.bottom) - 1));
}

void CAnalyzerDlg::buildControls() {
    // Where this desktop puts a program's About entry: a Help menu in the window's menu bar.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("menuBar");
    QMenu* help = menuBar_->addMenu("Help");
    help->setObjectName("helpMenu");
    help->addAction("&Contents", this, [this] { onHelp(); });
    help->addSeparator();
    help->addAction("&About KVZ...", this, [this] { showAbout(); })->setObjectName("about");

    // Holds every control of the table below the menu bar; resizeEvent places it.
    client_ = new QWidget(this);
    client_->setObjectName("client");
    QLabel* filesLabel = nullptr;
    QLabel* sourceLabel = nullptr;
    // Each entry becomes one widget. Its starting pixel rectangle and Follow rule go into layout_,
    // which resizeEvent replays.
    for (const auto& control : analyzerControls()) {
        QWidget* w = nullptr;
        const QString caption = QString::fromStdString(control.caption);
        if (control.name == "fileList") {
            fileList_ = new QComboBox(client_);
            w = fileList_;
        } else if (control.name == "editor") {
            view_ = new SECEditView(ctrl_, config_, client_);
            w = view_;
        } else if (control.name == "title") {
            title_ = new QLineEdit(client_);
            title_->setReadOnly(true);
            w = title_;
        } else if (control.name == "description") {
            description_ = new QPlainTextEdit(client_);
            description_->setReadOnly(true);
            description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // The width of pixels({0,0,16,0}) equals 16 dialog units in pixels (28 when baseX is
            // 7). Tab stops then fall one pixel beyond that.
            description_->setTabStopDistance(pixels({0, 0, 16, 0}).width() + 1);
            w = description_;
        } else if (control.name == "progress") {
            progress_ = new QProgressBar(client_);
            progress_->setRange(0, 100);
            progress_->setValue(0);
            progress_->setTextVisible(false);
            w = progress_;
        } else if (kButtons.count(control.name)) {
            auto* b = new QPushButton(caption, client_);
            // Without auto-default, a focused button does not take Enter; Enter goes to Close, the
            // one default button.
            b->setAutoDefault(false);
            buttons_[kButtons.at(control.name)] = b;
            w = b;
        } else {
            auto* label = new QLabel(caption, client_);
            if (control.name == "filesLabel") filesLabel = label;
            if (control.name == "sourceLabel") sourceLabel = label;
            w = label;
        }
        w->setObjectName(QString::fromStdString(control.name));
        layout_.emplace_back(w, pixels(control.rect), control.follow);
    }
    // The table must contain filesLabel, sourceLabel, fileList and editor, or these pointers are
    // null here.
    filesLabel->setBuddy(fileList_);
    sourceLabel->setBuddy(view_);
    button(Control::Close)->setDefault(true);

    // activated is emitted only for a choice made by the user. setFileList and selectFileEntry
    // also block the combo's signals while they change it.
    connect(fileList_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { analyzer_->onFileSelected(index); });
    // Connects one button's clicked signal to a handler. Each Control used here must have a button
    // in buttons_.
    auto on = [this](Control c, auto handler) { connect(button(c), &QPushButton::clicked, this, handler); };
    on(Control::OpenFile, [this] { analyzer_->onOpenFile(); });
    on(Control::OpenFolder, [this] { analyzer_->onOpenFolder(); });
    on(Control::NextFile, [this] { analyzer_->onNextFile(); });
    on(Control::Find, [this] { analyzer_->FindIssue(); });
    on(Control::InsertComment, [this] { analyzer_->InsertIssueComment(); });
    on(Control::Recheck, [this] { analyzer_->onRecheck(); });
    on(Control::Save, [this] { analyzer_->onSave(); });
    on(Control::Print, [this] { onPrint(); });
    on(Control::Options, [this] { analyzer_->onOptions(); });
    on(Control::Stop, [this] { analyzer_->onStop(); });
    on(Control::Close, [this] { onCloseButton(); });
    on(Control::Help, [this] { onHelp(); });

    // The table's full size in dialog units becomes the client size at opening. resizeEvent
    // measures every later change from initialClient_.
    const QRect whole = pixels({0, 0, kDialogWidth, kDialogHeight});
    initialClient_ = whole.size();
    const int menuHeight = menuBar_->sizeHint().height();
    // The minimum includes the menu bar, so the client area can never get smaller than the table's
    // own layout.
    setMinimumSize(initialClient_.width(), initialClient_.height() + menuHeight);
    resize(initialClient_.width(), initialClient_.height() + menuHeight);
}

bool CAnalyzerDlg::start() {
    const KvzSettings settings = readSettings(registry_);
    // A stored rectangle gives the outer position directly, and width and height as right minus
    // left and bottom minus top.
    if (settings.position) {
        const WindowRect& r = *settings.position;
        move(static_cast<int>(r.left), static_cast<int>(r.top));
        // A stored size below the minimum size is raised to it by resize().
        resize(static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
    } else if (const QScreen* screen = QApplication::primaryScreen()) {
        // Without stored settings, the window is centred on the primary screen's available area.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    const bool loaded = analyzer_->start(settings);
    // The editor gets the focus only when the rules were loaded.
    if (loaded && view_) view_->setFocus();
    return loaded;
}

void CAnalyzerDlg::saveSettings() {
    KvzSettings settings = analyzer_->settings();
    const QPoint at = pos();
    // pos() is the frame's corner and width() the client width. The same values feed move() and
    // resize() in start(), so the window reopens where it was.
    settings.position = WindowRect{at.x(), at.y(), at.x() + width(), at.y() + height()};
    writeSettings(registry_, settings);
}

void CAnalyzerDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), height() - menuHeight);
    // Worked example: 40 pixels wider than at opening gives dx 40. followResize moves or stretches
    // each control by its Follow rule, after +1 turns QRect's inclusive edges into Rect's
    // exclusive ones.
    const int dx = client_->width() - initialClient_.width(),
              dy = client_->height() - initialClient_.height();
    for (const auto& [widget, initial, follow] : layout_) {
        const Rect r = followResize(
            {initial.left(), initial.top(), initial.right() + 1, initial.bottom() + 1}, follow, dx, dy);
        widget->setGeometry(r.left, r.top, r.width(), r.height());
    }
}

void CAnalyzerDlg::keyPressEvent(QKeyEvent* event) {
    // The window takes F3 and Escape before anything else.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (button(Control::Find)->isEnabled()) analyzer_->FindIssue();
        return;
    }
    // Escape with any modifiers only asks the Analyzer to stop and never reaches QDialog's
    // handling.
    if (event->key() == Qt::Key_Escape) {
        analyzer_->onStop();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAnalyzerDlg::reject() {
    // A reject() call closes the window only after ending_ was set by the close box or Close.
    if (ending_) QDialog::reject();
}

void CAnalyzerDlg::closeEvent(QCloseEvent* event) {
    // The first close event stops any search, saves the settings and ends as Rejected. Once
    // ending_ is set, later close events are only accepted.
    if (!ending_) {
        analyzer_->onStop();
        saveSettings();
        ending_ = true;
        done(QDialog::Rejected);
    }
    event->accept();
}

void CAnalyzerDlg::onCloseButton() {
    // When the Analyzer's onCloseButton() returns false, the window stays open and nothing is
    // saved.
    if (!analyzer_->onCloseButton()) return;
    saveSettings();
    ending_ = true;
    done(QDialog::Accepted);
}

void CAnalyzerDlg::onHelp() {
    platform::ui().showHelp("kvz.hlp", "index");
}

void CAnalyzerDlg::onPrint() {
    printWithDialog(*view_, this);
}

void CAnalyzerDlg::showAbout() {
    // The box lives on the stack. The parentless labels and layouts are adopted through the layout
    // set on it, so they go when exec() returns and the box is destroyed.
    QDialog box(this);
    box.setObjectName("aboutBox");
    box.setWindowTitle("About KVZ");
    auto* icon = new QLabel;
    icon->setPixmap(kvzIcon().pixmap(48, 48));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel("Morlang Compatibility Analyzer"));
    texts->addWidget(new QLabel("Version 1.1"));
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(ok, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(ok);
    box.exec();
}

void CAnalyzerDlg::enableControl(Control control, bool enabled) {
    button(control)->setEnabled(enabled);
}

void CAnalyzerDlg::setFindCaption(const std::string& caption) {
    button(Control::Find)->setText(QString::fromStdString(caption));
}

void CAnalyzerDlg::setTitleText(const std::string& text) {
    // The Analyzer's texts are bytes in the local 8-bit encoding.
    title_->setText(QString::fromLocal8Bit(text));
}

void CAnalyzerDlg::setDescriptionText(const std::string& text) {
    // The description comes with "\r\n" line ends, as the search tests show, and the text field
    // expects "\n".
    description_->setPlainText(QString::fromLocal8Bit(text).replace("\r\n", "\n"));
}

void CAnalyzerDlg::setProgress(int percent) {
    progress_->setValue(percent);
}

void CAnalyzerDlg::setFileList(const std::vector<std::string>& entries) {
    // Blocks the combo's signals for this scope, so refilling it does not report a selection to
    // the Analyzer.
    const QSignalBlocker quiet(fileList_);
    fileList_->clear();
    for (const auto& e : entries) fileList_->addItem(QString::fromLocal8Bit(e));
}

void CAnalyzerDlg::selectFileEntry(int index) {
    const QSignalBlocker quiet(fileList_);
    fileList_->setCurrentIndex(index);
}

void CAnalyzerDlg::focusStopButton() {
    button(Control::Stop)->setFocus();
}

bool CAnalyzerDlg::runOptionsDialog(COptionsDlg& dialog) {
    // True only when the options window was accepted.
    OptionsWindow window(dialog, this);
    return window.exec() == QDialog::Accepted;
}

}  // namespace kvz
