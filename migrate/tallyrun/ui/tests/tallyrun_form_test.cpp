// The main window and its dialogs offscreen: a whole task as a user does it against the stand-in host, the
// layout rules, drops from the desktop, the dialogs' checks, and a screenshot of every window.
#include "migrate/tallyrun/ui/tallyrun_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/forms/testing/tr_forms_fixture.h"
#include "migrate/tallyrun/tr_registry.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/tallyrun/tr_start_folder.h"
#include "migrate/tallyrun/ui/dwg_list_form.h"
#include "migrate/tallyrun/ui/lostdwg_form.h"
#include "migrate/tallyrun/ui/options_form.h"
#include "migrate/tallyrun/ui/properties_dialog.h"
#include "migrate/tallyrun/ui/status_form.h"
#include "migrate/tallyrun/ui/tr_dwg_list_view.h"
#include "migrate/tallyrun/ui/tr_main_window_program.h"
#include "migrate/tallyrun/ui/tr_run_form.h"
#include "migrate/tallyrun/ui/vexa_start_options_form.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/qt_application.h"
#include "migrate/testing/standin_host.h"

namespace tallyrun {
namespace {

namespace fs = std::filesystem;
using migrate::testing::StandinHost;

/// Where the windows' pictures go: build/screenshots/.
std::string screenshotFolder() {
    // binDir() plus "../" climbs out of the binaries folder, so the pictures land beside it.
    // create_directories does nothing when the folder already exists, so every screenshot can call
    // this.
    const std::string folder = migrate::testing::binDir() + "../screenshots/";
    fs::create_directories(folder);
    return folder;
}

// Pending events are handled first so that layout and painting are current when the widget is
// grabbed. A failed save is an EXPECT carrying the picture's name, so the test goes on.
void screenshot(QWidget* window, const std::string& name) {
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(screenshotFolder() + name + ".png"))) << name;
}

/// Runs the event loop until `condition` holds or `limitMs` passed; whether it holds. (Qt Test's QTRY macros
/// report to Qt Test, not to this test runner.)
bool waitFor(const std::function<bool()>& condition, int limitMs = 5000) {
    // The condition is tested before any wait, so one that already holds returns true at once.
    // Otherwise the loop runs 10 ms slices of the event loop, letting timers, dialogs and the run
    // advance. With the default 5000 ms that is about 500 polls before false.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) return false;
        QTest::qWait(10);
    }
    return true;
}

/// Acts on the modal dialog of type W as soon as it is shown (the test's event loop runs meanwhile); a
/// dialog that `act` left open (a failed check) is cancelled.
template <class W>
void whenModal(std::function<void(W*)> act) {
    // The callback must be queued before the code that opens the dialog, because exec() blocks the
    // caller. It then fires from inside the dialog's own event loop.
    QTimer::singleShot(20, [act] {
        auto* dialog = dynamic_cast<W*>(QApplication::activeModalWidget());
        // No modal widget of type W yet: the lambda queues itself again 20 ms later, with no limit
        // on how often.
        if (!dialog) return whenModal<W>(act);
        act(dialog);
        // Rejecting a dialog that is still open ends its exec(), so a refused OK cannot leave the
        // test hanging.
        if (dialog->isVisible()) dialog->reject();
    });
}

class MainWindow : public ::testing::Test {
  protected:
    // One QApplication serves the whole suite and exists before any widget is made.
    static void SetUpTestSuite() { ::migrate::testing::ensureQApplication(); }
    // TMPDIR, HOME and XDG_CONFIG_HOME are pointed inside the host's folder. Temporary files and
    // stored settings (read back by qzt_RegistryRead) then stay in this test's folder.
    MainWindow() {
        fs::create_directories(folder);
        fs::create_directories(host.folder() + "tmp");
        ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);
        ::setenv("HOME", host.folder().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (host.folder() + "config").c_str(), 1);
        // The working directory is switched to the project folder. The new project (Project1.scp)
        // and the add-drawings dialog's listing both come out of this folder, as the first test
        // expects.
        previous = fs::current_path();
        fs::current_path(folder);
        // Message boxes and file dialogs go to the ScriptedUi. queueAnswer and queueSaveFile
        // supply their results, and messages() records what was shown.
        platform::setUi(&ui);
    }
    ~MainWindow() override {
        // The window is destroyed while the scripted UI is still installed, and only then is the
        // UI cleared.
        form.reset();
        platform::setUi(nullptr);
        fs::current_path(previous);
        ::unsetenv("TMPDIR");
        // Clears the shared run-state flag so that the next test does not start with a run marked
        // as running.
        runState().running = false;
    }
    std::string write(const std::string& name, const std::string& text = "VEXA DRAWING 1\n") {
        // The parent folder is made under `folder`, and host.write gets the same file as "proj/" +
        // name, since folder is host.folder() + "proj/". The returned path is compared with the
        // full path shown in the script box.
        fs::create_directories(fs::path(folder + name).parent_path());
        return host.write("proj/" + name, text);
    }
    TallyrunForm& window() {
        // Built lazily, so a test can write its files first and the window sees them on load.
        if (!form) form = std::make_unique<TallyrunForm>(host.folder(), platform::clock(), launcher);
        return *form;
    }
    template <class T>
    T* child(const char* name) {
        // Finds any descendant by object name. A missing one fails the expectation and returns
        // nullptr.
        T* found = window().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeWidget* list() { return child<QTreeWidget>("DwgList"); }
    // The texts of every message the scripted UI showed, in the order shown.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& q : ui.messages()) texts.push_back(q.text);
        return texts;
    }

    // Declaration order is construction order: host must come before `folder`, which reads
    // host.folder().
    StandinHost host;
    const std::string folder = host.folder() + "proj/";
    fs::path previous;
    platform::ScriptedUi ui;
    testing::RecordingLauncher launcher;
    std::unique_ptr<TallyrunForm> form;
};

TEST_F(MainWindow, AWholeTaskNewProjectDrawingsScriptSaveRunAndReport) {
    write("A.dwg");
    write("B.dwg");
    write("notes.txt", "not a drawing");
    const std::string script = write("Script.scr", "-LAYER NEW Processed\n\nQUIT\n");
    TallyrunForm& w = window();
    w.load({}, "x");
    w.show();
    // A new project is named Project1.scp in the current folder.
    EXPECT_EQ(w.windowTitle().toStdString(), "Tallyrun - [" + folder + "Project1.scp]");

    // Add drawings through the dialog: the drawings of the current folder, both added, then OK.
    whenModal<DwgListForm>([&](DwgListForm* dialog) {
        auto* left = dialog->findChild<QTreeWidget*>("DwgList1");
        // Only the two .dwg files are listed; notes.txt is left out.
        ASSERT_EQ(left->topLevelItemCount(), 2);
        left->selectAll();
        auto* add = dialog->findChild<QPushButton*>("Addcmd");
        ASSERT_TRUE(waitFor([&] { return add->isEnabled(); }));  // after the deferring timer
        screenshot(dialog, "DwgListForm-before-add");
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(dialog->findChild<QLabel*>("Label2")->text(), "Files to apply script to: 2");
        // Drawings already added stay in the left list, drawn in the disabled text colour.
        EXPECT_EQ(left->topLevelItem(0)->foreground(0).color(),
                  left->palette().brush(QPalette::Disabled, QPalette::Text).color());  // greyed
        screenshot(dialog, "DwgListForm");
        dialog->resize(1400, 900);
        screenshot(dialog, "DwgListForm-large");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    // Opens the dialog modally; the whenModal callback queued above handles it.
    child<QAction>("AddRemove")->trigger();
    ASSERT_TRUE(waitFor([&] { return list()->topLevelItemCount() == 2; }));
    EXPECT_TRUE(w.commands().ProjModified());

    // The script, typed into its box.
    auto* box = child<QLineEdit>("frmScriptFile");
    box->clear();
    // Typed without the ".scr" extension; after Return the box holds the full path of Script.scr.
    QTest::keyClicks(box, QString::fromStdString(folder + "Script"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text().toStdString(), script);

    // Save: the name is asked for.
    ui.queueSaveFile(folder + "Plan.scp");
    child<QAction>("Save")->trigger();
    ASSERT_TRUE(fs::exists(folder + "Plan.scp"));
    EXPECT_EQ(w.windowTitle().toStdString(), "Tallyrun - [" + folder + "Plan.scp]");

    // Run: the window hides, the run window runs both drawings, the window comes back with the report.
    ui.queueAnswer(platform::IDNO);  // do not view the log
    QTest::mouseClick(child<QPushButton>("RunCmd"), Qt::LeftButton);
    // The main window hides as soon as the run starts.
    EXPECT_FALSE(w.isVisible());
    ASSERT_NE(w.runForm(), nullptr);
    bool runShot = false;
    // The run window is pictured at most once while it is visible. The limit is 90 s because real
    // drawings are run against the host.
    ASSERT_TRUE(waitFor(
        [&] {
            if (!runShot && w.runForm()->isVisible()) {
                screenshot(w.runForm(), "trRunForm");
                runShot = true;
            }
            return !w.commands().runInProgress() && w.isVisible();
        },
        90000));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().caption, "Tallyrun - Project completed.");
    // The run window counted the project's drawings.
    auto* progress = w.runForm()->findChild<QProgressBar*>("trProgress");
    // Two drawings give a maximum of 2, and both finishing gives a value of 2.
    EXPECT_EQ(progress->maximum(), 2);
    EXPECT_EQ(progress->value(), 2);
    EXPECT_EQ(w.runForm()->findChild<QLabel*>("trProgressText")->text(), "2 of 2 drawings done");
    if (!runShot) {  // the run was too quick to catch: the window as it was left
        w.runForm()->show();
        screenshot(w.runForm(), "trRunForm");
        w.runForm()->hide();
    }
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(list()->topLevelItem(0)->text(2), "done");
    EXPECT_EQ(list()->topLevelItem(1)->text(2), "done");
    EXPECT_FALSE(w.commands().Proj_ReadOnly());
    // Saving added Plan.scp as the first and only recent entry; the second slot stays hidden.
    auto* recent = child<QAction>("File1");
    EXPECT_TRUE(recent->isVisible());
    EXPECT_EQ(recent->text().toStdString(), "&1 " + folder + "Plan.scp");
    EXPECT_FALSE(child<QAction>("File2")->isVisible());

    screenshot(&w, "TallyrunForm");
    w.resize(1400, 900);
    screenshot(&w, "TallyrunForm-large");

    // Exit: nothing to save, the window unloads.
    child<QAction>("Exit")->trigger();
    EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
}

TEST_F(MainWindow, SizeColumnsToolbarAndStatesFollowTheRules) {
    write("A.dwg");
    write("B.dwg");
    TallyrunForm& w = window();
    w.load({}, "x");
    w.show();
    w.resize(100, 100);
    // A resize below the minimum is clamped to kMainMinWidth by kMainMinHeight, 543 by 447.
    EXPECT_EQ(w.size(), QSize(kMainMinWidth, kMainMinHeight));
    w.resize(1000, 700);
    QApplication::processEvents();
    const int width = list()->viewport()->width();
    // Columns take 25%, 25% and 40% of the viewport: a viewport 900 wide gives 225, 225 and 360,
    // within one pixel.
    EXPECT_NEAR(list()->columnWidth(0), width * 0.25, 1);
    EXPECT_NEAR(list()->columnWidth(1), width * 0.25, 1);
    EXPECT_NEAR(list()->columnWidth(2), width * 0.4, 1);
    EXPECT_EQ(list()->headerItem()->text(1), "In Folder");

    auto* tbar = child<QToolBar>("TBar");
    std::vector<std::string> tips;
    // Separators are skipped, leaving the six buttons' tips in toolbar order.
    for (QAction* a : tbar->actions())
        if (!a->isSeparator()) tips.push_back(a->toolTip().toStdString());
    EXPECT_EQ(tips,
              (std::vector<std::string>{"Open a Tallyrun project", "Save a Tallyrun project",
                                        "Add drawings...", "Reset status of selected drawings",
                                        "Set status of selected drawings to 'Skip'", "Project Settings..."}));

    // Drawings are added through the commands, and refresh() brings the list and the action states
    // up to date.
    w.commands().dropFiles({folder + "A.dwg", folder + "B.dwg"});
    w.refresh();
    EXPECT_TRUE(child<QAction>("SelectAll")->isEnabled());
    // With nothing selected, Reset and Skip are off while SelectAll is on.
    EXPECT_FALSE(child<QAction>("Reset")->isEnabled());
    EXPECT_FALSE(child<QAction>("TBar_Skip")->isEnabled());
    list()->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(child<QAction>("Properties")->isEnabled());
    EXPECT_TRUE(child<QAction>("TBar_Skip")->isEnabled());
    child<QAction>("SelectAll")->trigger();
    // With every drawing selected, SelectAll turns off and Properties turns off, since two items
    // are selected; ClearAll turns on.
    EXPECT_FALSE(child<QAction>("SelectAll")->isEnabled());
    EXPECT_FALSE(child<QAction>("Properties")->isEnabled());
    EXPECT_TRUE(child<QAction>("ClearAll")->isEnabled());

    // A header clicked twice sorts down, then up.
    list()->header()->sectionClicked(0);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "A.dwg");
    list()->header()->sectionClicked(0);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "B.dwg");
}

TEST_F(MainWindow, FilesAndFoldersDroppedFromTheDesktopAreAddedAsTheUserAnswers) {
    write("drop/A.dwg");
    write("drop/sub/B.dxf");
    write("drop/readme.txt");
    TallyrunForm& w = window();
    w.load({}, "x");
    w.show();
    // Builds the file URLs a desktop drop carries and hands them straight to the list's drop
    // handler, without a real drag.
    const auto drop = [&](const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& p : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
        data.setUrls(urls);
        dynamic_cast<trDwgListView*>(list())->handleDrop(&data, QPoint(10, 10), nullptr);
    };
    // "No" to subfolders: only drop/A.dwg is added. readme.txt is passed over, and so is
    // sub/B.dxf.
    ui.queueAnswer(platform::IDNO);
    drop({folder + "drop", folder + "drop/readme.txt"});
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    // "Yes" reaches sub/B.dxf. A.dwg is already in the list, so the count rises only to 2, and
    // B.dxf's folder column shows its subfolder.
    ui.queueAnswer(platform::IDYES);
    drop({folder + "drop"});
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_EQ(list()->topLevelItem(1)->text(1).toStdString(), folder + "drop/sub/");
    // The subfolder question was asked once for each of the two drops, since each held a folder.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Include drawings in subfolders?",
                                                        "Include drawings in subfolders?"}));
    EXPECT_TRUE(w.commands().ProjModified());
}

TEST_F(MainWindow, OptionsRefuseABadTimeOutAndCancelLeavesTheProject) {
    TallyrunForm& w = window();
    w.load({}, "x");
    whenModal<Options>([&](Options* dialog) {
        auto* timeOut = dialog->findChild<QLineEdit*>("TimeOut");
        // A timeout of 19 is refused, so the dialog stays open after OK and the limit message is
        // recorded.
        timeOut->setText("19");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        dialog->findChild<QCheckBox*>("LogOn")->setChecked(false);
        // Turning logging off disables the log path box.
        EXPECT_FALSE(dialog->findChild<QLineEdit*>("Log")->isEnabled());
        screenshot(dialog, "Options");
        dialog->resize(900, 700);
        screenshot(dialog, "Options-large");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    });
    // Shows the options dialog modally; the callback above cancels it, so the project is left
    // unmodified.
    w.commands().ui_Options();
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{"Timeout value cannot be less than than 20 seconds."}));
    EXPECT_FALSE(w.commands().ProjModified());
}

TEST_F(MainWindow, StartFolderDialogRefusesAFileAndStoresAFolder) {
    TallyrunForm& w = window();
    const std::string aFile = write("plain.txt");
    whenModal<VexaStartOptions>([&](VexaStartOptions* dialog) {
        auto* dir = dialog->findChild<QLineEdit*>("StartDir");
        // The folder box is enabled only while the third start option is chosen.
        EXPECT_FALSE(dir->isEnabled());
        dialog->findChild<QAbstractButton*>("Option3")->click();
        EXPECT_TRUE(dir->isEnabled());
        dir->setText(QString::fromStdString(aFile));
        // A file path is refused and the dialog stays open; a folder path is then accepted and
        // closes it.
        dialog->okClicked();
        EXPECT_TRUE(dialog->isVisible());
        screenshot(dialog, "VexaStartOptions");
        dir->setText(QString::fromStdString(folder));
        dialog->okClicked();
    });
    w.commands().vexaOptions();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"'" + aFile + "' is not a folder."}));
    // The chosen option is stored as its number, "3" for Option3.
    EXPECT_EQ(qzt_RegistryRead(kTallyrunKey, kVexaStartDirMode, ""), "3");
}

TEST_F(MainWindow, LostDrawingsStatusAndPropertiesWindows) {
    // The lost drawings are given as one string, one path per line.
    LostdwgForm lost(folder + "Gone.dwg\n" + folder + "Also gone.dwg\n");
    lost.show();
    screenshot(&lost, "LostdwgForm-collapsed");
    EXPECT_EQ(lost.findChild<QPushButton*>("Details")->text(), "&Details >>");
    lost.toggleDetails();
    EXPECT_TRUE(lost.expanded());
    EXPECT_EQ(lost.findChild<QPushButton*>("Details")->text(), "&Details <<");
    // Opening the details makes the window taller than its collapsed height.
    EXPECT_GT(lost.height(), kLostCollapsedHeight);
    screenshot(&lost, "LostdwgForm-expanded");
    EXPECT_TRUE(lost.removeSelected());

    trStatusTicker ticker;
    StatusForm status(ticker);
    ticker.statusSet({"Validating project", true});
    // The form follows the ticker only when its timer ticks. It is shown once a status is set;
    // after Cancel, the next tick hides it.
    status.Timer1_Timer();
    EXPECT_TRUE(status.isVisible());
    screenshot(&status, "StatusForm");
    QTest::mouseClick(status.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    status.Timer1_Timer();
    EXPECT_FALSE(status.isVisible());

    trPropertiesDialog properties;
    properties.showFile(write("A.dwg"));
    EXPECT_EQ(properties.findChild<QLabel*>("Name")->text(), "A.dwg");
    EXPECT_EQ(properties.findChild<QLabel*>("Permissions")->text().left(3), "rw-");
    screenshot(&properties, "Properties");
}

TEST(ProgramStart, WithoutADisplayAndWithoutRunItSaysItNeedsOne) {
    migrate::testing::RunOptions noDisplay;
    // DISPLAY and WAYLAND_DISPLAY are named in the run's environment option so that the program
    // starts with no display, as the test's name says.
    noDisplay.environment = {"DISPLAY", "WAYLAND_DISPLAY"};
    const auto runner =
        migrate::testing::runProgram(migrate::testing::builtProgram("tallyrun"), {}, noDisplay);
    // With no display the program takes the console path, and with no words it finds no project to
    // run. It therefore prints kNeedsDisplayText to standard error and ends with 1.
    EXPECT_EQ(runner.exitCode, 1);
    EXPECT_EQ(runner.err, kNeedsDisplayText);
}

}  // namespace
}  // namespace tallyrun
