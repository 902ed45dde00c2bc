// The main window's controls, menus and toolbar, and how they follow and forward to trMainCommands.
#include "migrate/tallyrun/ui/tallyrun_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "migrate/tallyrun/forms/tr_recent_files.h"
#include "migrate/tallyrun/forms/tr_window_placement.h"
#include "migrate/tallyrun/ui/dwg_list_form.h"
#include "migrate/tallyrun/ui/lostdwg_form.h"
#include "migrate/tallyrun/ui/options_form.h"
#include "migrate/tallyrun/ui/properties_dialog.h"
#include "migrate/tallyrun/ui/status_form.h"
#include "migrate/tallyrun/ui/tr_dwg_list_view.h"
#include "migrate/tallyrun/ui/tr_qt_text.h"
#include "migrate/tallyrun/ui/tr_run_form.h"
#include "migrate/tallyrun/ui/vexa_start_options_form.h"

namespace tallyrun {

namespace {

// Adds a menu action with its resource-table text and object name and runs `command` when
// triggered. The action is returned so callers can add shortcuts or keep it for enabling.
QAction* addCommand(QMenu* menu, const char* name, int textId, const std::function<void()>& command) {
    QAction* action = menu->addAction(qmsg(textId));
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, menu, [command] { command(); });
    return action;
}

}  // namespace

// The commands object is created first because the menus and central controls capture *commands_.
// buildMenus must run before buildToolBar, which finds the menu actions by object name, and before
// buildCentral, which attaches remove_ to the list.
TallyrunForm::TallyrunForm(const std::string& programFolder, platform::Clock& runClock,
                           trProgramLauncher& launcher)
    : runClock_(runClock) {
    setObjectName("TallyrunForm");
    commands_ = std::make_unique<trMainCommands>(*this, programFolder, launcher);
    statusForm_ = std::make_unique<StatusForm>(status_);
    // The status ticker becomes the process-wide status window, so StatusScope texts appear in
    // statusForm_.
    setStatusWindow(&status_);
    buildMenus();
    buildToolBar();
    buildCentral();
    setMinimumSize(kMainMinWidth, kMainMinHeight);
    resize(kMainMinWidth, kMainMinHeight);
}

TallyrunForm::~TallyrunForm() {
    // The controls die after the commands object: what they tell while they go is not heard.
    script_->blockSignals(true);
    list_->blockSignals(true);
    // From here on, refresh() returns at once, even if the commands object triggers it while it is
    // being destroyed.
    destroying_ = true;
    // The window is cleared only if it is still this one, so a window installed later by someone
    // else stays in place.
    if (statusWindow() == &status_) setStatusWindow(nullptr);
}

void TallyrunForm::buildMenus() {
    trMainCommands& c = *commands_;
    // Wraps a command so that refresh() runs after it and the window shows the logic's new state.
    const auto refreshed = [this](const std::function<void()>& command) {
        return [this, command] {
            command();
            refresh();
        };
    };
    QMenu* file = menuBar()->addMenu(qmsg(29));
    file->setObjectName("File");
    addCommand(file, "New", 34, refreshed([&c] { c.ui_new_project(); }));
    addCommand(file, "Open", 35, refreshed([&c] { c.ui_open_project("", false); }));
    addCommand(file, "Save", 38, refreshed([&c] { c.ui_save_project(); }))->setShortcut(QKeySequence::Save);
    addCommand(file, "SaveAs", 39, refreshed([&c] { c.ui_save_as(); }));
    file->addSeparator();
    // There is a fixed number of recent-file slots, created empty. refresh() sets each slot's
    // text, its visibility and its data, the 1-based number that openRecent receives.
    for (int n = 1; n <= kRecentFileCount; ++n) {
        QAction* item = file->addAction(QString());
        item->setObjectName(QString("File%1").arg(n));
        connect(item, &QAction::triggered, this,
                refreshed([&c, item] { c.openRecent(item->data().toInt()); }));
        recent_.push_back(item);
    }
    recentSeparator_ = file->addSeparator();
    // Exit is not wrapped in refresh, since exitCmd may end in unloading the window.
    addCommand(file, "Exit", 28, [this] { exitCmd(); });

    drawingsMenu_ = menuBar()->addMenu(qmsg(22));
    drawingsMenu_->setObjectName("drawings");
    // Add/Remove refreshes for itself once its deferred dialog has closed.
    addCommand(drawingsMenu_, "AddRemove", 20, [this] { addRemove(); });
    remove_ = addCommand(drawingsMenu_, "remove", 141, refreshed([&c] { c.removeSelected(); }));
    remove_->setShortcut(QKeySequence::Delete);
    // As a widget shortcut, Delete works only in a widget that holds this action; buildCentral
    // adds it to the drawings list.
    remove_->setShortcutContext(Qt::WidgetShortcut);
    drawingsMenu_->addSeparator();
    reset_ = addCommand(drawingsMenu_, "Reset", 37, refreshed([this] { resetCmd(); }));
    skip_ = addCommand(drawingsMenu_, "Skip", 41, refreshed([this] { skipCmd(); }));
    drawingsMenu_->addSeparator();
    selectAll_ = addCommand(drawingsMenu_, "SelectAll", 40, [this] { selectAll(true); });
    clearAll_ = addCommand(drawingsMenu_, "ClearAll", 21, [this] { selectAll(false); });
    drawingsMenu_->addSeparator();
    // F3 searches without a starting folder, unlike the add-drawings dialog.
    addCommand(drawingsMenu_, "FindFiles", 112, [&c] { c.ui_findfiles(); })->setShortcut(Qt::Key_F3);
    properties_ = addCommand(drawingsMenu_, "Properties", 114, [&c] { c.ui_properties(c.list()); });
    properties_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));

    QMenu* options = menuBar()->addMenu(qmsg(33));
    options->setObjectName("mnuOptions");
    addCommand(options, "ProjectSettings", 36, refreshed([&c] { c.ui_Options(); }));
    addCommand(options, "VexaOptions", 122, [&c] { c.vexaOptions(); });

    QMenu* help = menuBar()->addMenu(qmsg(32));
    help->setObjectName("mnuHelp");
    addCommand(help, "Help", 134, [&c] { c.help(); })->setShortcut(QKeySequence::HelpContents);
}

void TallyrunForm::buildToolBar() {
    tbar_ = addToolBar("TBar");
    tbar_->setObjectName("TBar");
    tbar_->setMovable(false);
    tbar_->setIconSize(QSize(20, 20));
    // Each toolbar button triggers the menu action with the same object name, so it runs the same
    // wrapped command, refresh included.
    const auto button = [this](const char* key, QStyle::StandardPixmap icon, int tip,
                               const char* menuAction) {
        QAction* source = findChild<QAction*>(menuAction);
        QAction* action = tbar_->addAction(style()->standardIcon(icon), qmsg(tip));
        action->setObjectName(QString("TBar_") + key);
        action->setToolTip(qmsg(tip));
        connect(action, &QAction::triggered, source, &QAction::trigger);
        return action;
    };
    button("Open", QStyle::SP_DialogOpenButton, 135, "Open");
    button("Save", QStyle::SP_DialogSaveButton, 136, "Save");
    tbar_->addSeparator();
    button("AddDwgs", QStyle::SP_FileDialogNewFolder, 137, "AddRemove");
    // Reset and Skip are kept so updateStates() can enable them together with their menu items.
    tbReset_ = button("Reset", QStyle::SP_BrowserReload, 138, "Reset");
    tbSkip_ = button("Skip", QStyle::SP_MediaSkipForward, 139, "Skip");
    tbar_->addSeparator();
    button("ProjectSettings", QStyle::SP_FileDialogDetailedView, 140, "ProjectSettings");
}

void TallyrunForm::buildCentral() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* scriptRow = new QHBoxLayout;
    auto* label = new QLabel(qmsg(124));
    label->setObjectName("script");
    script_ = new QLineEdit;
    script_->setObjectName("frmScriptFile");
    label->setBuddy(script_);
    auto* browse = new QPushButton(qmsg(30));
    browse->setObjectName("frmScriptFileBrowse");
    auto* edit = new QPushButton(qmsg(31));
    edit->setObjectName("frmScriptFileEdit");
    scriptRow->addWidget(label);
    scriptRow->addWidget(script_, 1);
    scriptRow->addWidget(browse);
    scriptRow->addWidget(edit);
    layout->addLayout(scriptRow);

    run_ = new QPushButton(qmsg(123));
    run_->setObjectName("RunCmd");
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(run_);
    runRow->addStretch(1);
    layout->addLayout(runRow);

    list_ = new trDwgListView;
    list_->setObjectName("DwgList");
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->addAction(remove_);
    layout->addWidget(list_, 1);
    setCentralWidget(central);

    trMainCommands& c = *commands_;
    // textEdited fires only on user edits and passes the text to the logic as typed.
    // editingFinished lets the logic format the name, and refresh() then writes the formatted text
    // back.
    connect(script_, &QLineEdit::textEdited, this, [&c](const QString& text) { c.setScriptText(ss(text)); });
    connect(script_, &QLineEdit::editingFinished, this, [this, &c] {
        c.scrFormatName();
        refresh();
    });
    connect(browse, &QPushButton::clicked, this, [&c] { c.scriptBrowse(); });
    // Edit and Run first push the box's text, since the user may not have left the box and
    // editingFinished may not have fired.
    connect(edit, &QPushButton::clicked, this, [this, &c] {
        c.setScriptText(ss(script_->text()));
        c.scriptEdit();
        refresh();
    });
    connect(run_, &QPushButton::clicked, this, [this, &c] {
        c.setScriptText(ss(script_->text()));
        c.ui_Run_project();
        refresh();
    });
    // The view's selection is copied into the model, and only the enabled states follow; the rows
    // are not rebuilt.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        list_->takeSelection(commands_->list());
        updateStates();
    });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { drawingsMenu_->exec(list_->viewport()->mapToGlobal(at)); });
    list_->onHeaderClicked = [this](int column) {
        commands_->sortByColumn(column);
        refresh();
    };
    list_->onMoveDrop = [this](int row) {
        commands_->moveSelected(row);
        refresh();
    };
    // After files are dropped in from another program, the window is activated and the list
    // focused, so the keyboard works on the new rows.
    list_->onFilesDropped = [this](const std::vector<std::string>& paths) {
        commands_->dropFiles(paths);
        refresh();
        activateWindow();
        list_->setFocus();
    };
}

// The placement is restored before Form_Load, and refresh() runs once the logic has loaded.
void TallyrunForm::load(const std::vector<std::string>& words, const std::string& programPath) {
    restorePlacement();
    commands_->Form_Load(words, programPath);
    refresh();
}

void TallyrunForm::restorePlacement() {
    const std::optional<trWindowPlacement> placement = trLoadPlacement();
    if (!placement) return;
    // The saved size is raised to the minimum size: a saved width below kMainMinWidth becomes
    // kMainMinWidth.
    setGeometry(placement->left, placement->top, std::max(placement->width, kMainMinWidth),
                std::max(placement->height, kMainMinHeight));
    if (placement->show == kShowMaximized) setWindowState(Qt::WindowMaximized);
}

void TallyrunForm::savePlacement() {
    // For a maximized window, normalGeometry() is the rectangle it restores to, and that is what
    // is saved.
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    const int show = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
    trSavePlacement({r.x(), r.y(), r.width(), r.height(), show});
}

// Copies the logic's caption, script text, drawing list and recent files into the controls.
void TallyrunForm::refresh() {
    if (destroying_) return;
    const trMainCommands& c = *commands_;
    setWindowTitle(qs(c.caption()));
    // The box is written only when its text differs, so an unchanged box keeps its cursor and
    // selection.
    if (script_->text() != qs(c.scriptText())) script_->setText(qs(c.scriptText()));
    list_->showRows(c.list());
    const std::vector<std::string>& recent = c.recentFiles();
    // Slot n is shown only when a recent file n exists, with the caption and data number n + 1.
    // With two recent files, the first two slots show as 1 and 2 and the others hide; with none,
    // the separator hides too.
    for (int n = 0; n < static_cast<int>(recent_.size()); ++n) {
        const bool used = n < static_cast<int>(recent.size());
        recent_[n]->setVisible(used);
        if (!used) continue;
        recent_[n]->setText(qs(trRecentMenuCaption(n + 1, recent[n])));
        recent_[n]->setData(n + 1);
    }
    recentSeparator_->setVisible(!recent.empty());
    updateStates();
}

void TallyrunForm::updateStates() {
    const trDwgListStates states = commands_->list().states();
    selectAll_->setEnabled(states.selectAll);
    // These six actions, in the menu and on the toolbar, all need at least one selected drawing.
    for (QAction* a : {remove_, reset_, skip_, clearAll_, tbReset_, tbSkip_})
        a->setEnabled(states.anySelected);
    properties_->setEnabled(states.properties);
}

// Nested disabling: only the first disable records the enabled state and sets the wait cursor, and
// only the matching last enable restores both. Disable, disable, enable leaves the window disabled
// until a second enable. An enable at depth 0 does nothing.
void TallyrunForm::setFormEnabled(bool enabled) {
    if (!enabled) {
        if (disableDepth_++ == 0) {
            enabledBefore_ = isEnabled();
            setEnabled(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (disableDepth_ > 0 && --disableDepth_ == 0) {
        setEnabled(enabledBefore_);
        QApplication::restoreOverrideCursor();
    }
}

void TallyrunForm::addRemove() {
    // Timer1: the dialog opens at the next turn of the event loop, after the menu has closed.
    QTimer::singleShot(0, this, [this] {
        commands_->ui_AddRemove_dwgs();
        refresh();
    });
}

void TallyrunForm::selectAll(bool selected) {
    commands_->list().selectAll(selected);
    refresh();
}

// The box's text is pushed first, so the exit logic sees text that editingFinished has not yet
// delivered.
void TallyrunForm::exitCmd() {
    commands_->setScriptText(ss(script_->text()));
    commands_->ui_exit_project();
}

bool TallyrunForm::showAddDrawings(trDwgListDialog& dialog) {
    // The add-drawings form is created once and reused. It opens at the top-left corner of the
    // main window, in global coordinates.
    if (!dwgListForm_) dwgListForm_ = std::make_unique<DwgListForm>(*commands_, this);
    // Modal: the main window takes no input while the dialog is open.
    return dwgListForm_->run(dialog, mapToGlobal(QPoint(0, 0)));
}

bool TallyrunForm::showOptions(trOptionsValues& values) {
    // Modal. The logic's `values` change only if the user presses OK and the checks pass.
    Options dialog(values, commands_->project().ProjectName(), commands_->editor(), this);
    return dialog.exec() == QDialog::Accepted;
}

void TallyrunForm::showStartFolder() {
    VexaStartOptions dialog(this);
    dialog.exec();
}

trLostChoice TallyrunForm::showLostDrawings(const std::string& notfound) {
    LostdwgForm dialog(notfound, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The radio choice is returned even after Cancel; the `ok` flag tells the two cases apart.
    return {ok, dialog.removeSelected()};
}

void TallyrunForm::showProperties(const std::string& path) {
    // The properties window is a child found by its object name. It is created once, owned by this
    // window, and reused on every call.
    auto* dialog = findChild<trPropertiesDialog*>("PropertiesDialog");
    if (!dialog) dialog = new trPropertiesDialog(this);
    dialog->showFile(path);
}

// Hides the main window and creates the run form once, with a callback for when a run ends. The
// callback shows the main window again unless the auto-run state is Started, and it defers
// AfterRun and refresh() to the next turn of the event loop. initProjectRun is deferred as well,
// so it starts after this call has returned.
void TallyrunForm::startRun(const std::string& projectPath) {
    hide();
    if (!runForm_) {
        runForm_ = std::make_unique<trRunForm>(runClock_);
        runForm_->setOnRunEnded([this] {
            if (commands_->autoRun() != trAutoRun::Started) {
                show();
                raise();
                activateWindow();
            }
            QTimer::singleShot(0, this, [this] {
                commands_->AfterRun();
                refresh();
            });
        });
    }
    runForm_->engine().setProjectName(projectPath);
    QTimer::singleShot(0, runForm_.get(), [this] { runForm_->engine().initProjectRun(); });
}

// unloading_ makes a second call do nothing. The placement is saved while the window still has its
// geometry, the other windows are hidden, and close() is deferred. closeEvent accepts that close
// because unloading_ is set, and then onUnloaded_ runs.
void TallyrunForm::unload() {
    if (unloading_) return;
    unloading_ = true;
    savePlacement();
    statusForm_->hide();
    if (dwgListForm_) dwgListForm_->hide();
    if (runForm_) runForm_->hide();
    QTimer::singleShot(0, this, [this] {
        close();
        if (onUnloaded_) onUnloaded_();
    });
}

// A close that unload() did not start is refused, and the decision is left to exitCmd.
void TallyrunForm::closeEvent(QCloseEvent* event) {
    if (unloading_) return event->accept();
    event->ignore();
    exitCmd();
}

// Each activation queues AfterRun and refresh() for the next turn. unloading_ is checked again
// then, since unload() may have started in between.
bool TallyrunForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !unloading_) {
        QTimer::singleShot(0, this, [this] {
            if (unloading_) return;
            commands_->AfterRun();
            refresh();
        });
    }
    return QMainWindow::event(event);
}

}  // namespace tallyrun
