// Tests of the Qt user-interface services, offscreen: dialogs are answered from timers.
#include "migrate/platform/qt/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "migrate/platform/clock.h"
#include "migrate/platform/qt/help_viewer.h"
#include "migrate/testing/files.h"
#include "migrate/testing/qt_application.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::TempFolder;
using migrate::testing::writeFile;

/// Presses the dialog's accept button (QFileDialog hides accept(), QDialog's is the same virtual).
void accept(QDialog* dialog) {
    // The call goes through the QDialog pointer, but accept is virtual, so QFileDialog's own
    // accept still runs, including its overwrite question.
    dialog->accept();
}

/// Runs `action` once on the next visible modal dialog of type W (polling from the event loop).
template <class W>
void whenModal(std::function<void(W*)> action) {
    // The timer is parented to qApp, so it outlives this call and is deleted after it fires once.
    // It must be armed before the blocking call, because that call's modal loop is what runs it.
    // Polls come every 5 ms, and a widget not yet visible is skipped.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start(5);
}

// One QApplication serves the whole suite. Each test gets a fresh temporary help folder holding
// Tallyrun.hlp, with the "checkout" anchor far down the page, and MIGRATE_HELP is set to that
// folder.
class QtUiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ::migrate::testing::ensureQApplication(); }
    void SetUp() override {
        writeFile(help / "Tallyrun.hlp",
                  "<html><head><title>Tallyrun Help</title></head><body><h1>Projects</h1>"
                  "<p style='margin-top:2000px'><a name='checkout'>Check-out</a></p></body></html>");
        ::setenv("MIGRATE_HELP", help.path().c_str(), 1);
    }
    // MIGRATE_HELP is removed again so later tests do not see this folder.
    void TearDown() override { ::unsetenv("MIGRATE_HELP"); }

    TempFolder help;
    // Declared after help, so it is built after the folder exists. Its program help file is the
    // one SetUp writes.
    QtUi ui{"Tallyrun.hlp"};
};

// Each row gives the flags, the buttons and icon expected, the expected default button, the button
// to press and the answer. For example, MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 must default to Retry,
// the second button, and pressing Ignore must return IDIGNORE.
TEST_F(QtUiTest, MessageBoxShowsTheButtonSetAndReturnsTheAnswer) {
    using B = QMessageBox;
    const struct {
        unsigned flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, B::Ok, B::Information, B::Ok, B::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, B::Ok | B::Cancel, B::Warning, B::Ok, B::Cancel, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON2, B::Abort | B::Retry | B::Ignore, B::Critical,
         B::Retry, B::Ignore, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, B::Yes | B::No | B::Cancel, B::Question, B::Cancel,
         B::Yes, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, B::Yes | B::No, B::NoIcon, B::No, B::No, IDNO},
        {MB_RETRYCANCEL | MB_HELP, B::Retry | B::Cancel | B::Help, B::NoIcon, B::Retry, B::Retry, IDRETRY},
    };
    for (const auto& c : cases) {
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon icon{};
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* expectedDefault = nullptr;
        QString text, caption;
        // The watcher is armed before the blocking call. It records what the open box shows, then
        // clicks, and the values are checked once messageBox returns.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->standardButtons();
            icon = box->icon();
            defaultButton = box->defaultButton();
            expectedDefault = box->button(c.defaultButton);
            text = box->text();
            caption = box->windowTitle();
            box->button(c.press)->click();
        });
        EXPECT_EQ(ui.messageBox("Continue the run?", "Tallyrun", c.flags), c.answer) << c.flags;
        EXPECT_EQ(shown, c.buttons) << c.flags;
        EXPECT_EQ(icon, c.icon) << c.flags;
        EXPECT_EQ(defaultButton, expectedDefault) << c.flags;
        EXPECT_EQ(text, "Continue the run?");
        EXPECT_EQ(caption, "Tallyrun");
    }
}

TEST_F(QtUiTest, EscapeAnswersCancelOrTheLoneOk) {
    // Escape on Yes/No/Cancel must give IDCANCEL; on a lone OK, it must give IDOK.
    for (const auto& [flags, answer] : {std::pair{unsigned(MB_YESNOCANCEL), int(IDCANCEL)}, {MB_OK, IDOK}}) {
        whenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        EXPECT_EQ(ui.messageBox("Save changes?", "Tallyrun", flags), answer);
    }
}

// The watchers are nested in the order the windows appear. The box clicks Help, and the modal
// viewer records its text and title. A watcher for the box shown again is armed, then the viewer
// is closed, and the repeated box answers Yes.
TEST_F(QtUiTest, HelpButtonShowsTheProgramHelpAndAsksAgain) {
    QString helpText, helpTitle;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        whenModal<HelpViewer>([&](HelpViewer* viewer) {
            helpText = viewer->browser()->toPlainText();
            helpTitle = viewer->windowTitle();
            whenModal<QMessageBox>([](QMessageBox* again) { again->button(QMessageBox::Yes)->click(); });
            viewer->reject();
        });
        box->button(QMessageBox::Help)->click();
    });
    EXPECT_EQ(ui.messageBox("Reset every drawing?", "Tallyrun", MB_YESNO | MB_HELP), IDYES);
    EXPECT_TRUE(helpText.contains("Projects")) << helpText.toStdString();
    EXPECT_EQ(helpTitle, "Tallyrun Help");
}

// showHelp is modeless and returns at once, so no watcher is needed. A second QtUi then asks for a
// file that does not exist: the warning is answered, and no viewer may be created.
TEST_F(QtUiTest, ShowHelpOpensTheViewerAtTheTopicOrSaysTheFileIsMissing) {
    ui.showHelp("Tallyrun.hlp", "checkout");
    ASSERT_NE(ui.helpViewer(), nullptr);
    EXPECT_TRUE(ui.helpViewer()->isVisible());
    EXPECT_EQ(ui.helpViewer()->browser()->source().fragment(), "checkout");
    EXPECT_EQ(ui.helpViewer()->browser()->source().toLocalFile().toStdString(), help / "Tallyrun.hlp");

    QtUi fresh;
    QString told;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        told = box->text();
        box->accept();
    });
    fresh.showHelp("Nowhere.hlp", "");
    EXPECT_EQ(told, "Cannot find the help file \"Nowhere.hlp\".");
    EXPECT_EQ(fresh.helpViewer(), nullptr);
}

// A 10 ms timer over a 200 ms pause should tick about 20 times; at least 3 leaves ample room for a
// slow machine.
TEST_F(QtUiTest, PauseKeepsEventsFlowing) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const auto start = clock().nowMs();
    ui.pauseMs(200);
    EXPECT_GE(clock().nowMs() - start, 200);
    EXPECT_GE(ticks, 3);
}

// The zero-delay timer is pending when pauseMs runs its one pass of events. The virtual clock
// moves from 1000 to 61000 with no real wait. The clock is reset before the checks, so a failing
// check leaves no virtual clock for later tests.
TEST_F(QtUiTest, PauseOnAVirtualClockRunsPendingEventsAndMovesThatClock) {
    VirtualClock virtualClock(1000);
    setClock(&virtualClock);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ui.pauseMs(60000);
    setClock(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(virtualClock.nowMs(), 61000);
}

// The second set is a no-op. If it had pushed again, the single unset would leave a cursor, and
// the last check would fail.
TEST_F(QtUiTest, WaitCursorIsShownOnceAndRestored) {
    ui.setWaitCursor(true);
    ui.setWaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Both names are chosen at once by quoting them. The result is sorted so the check does not depend
// on the order the dialog returns them. A rejected dialog must give an empty list.
TEST_F(QtUiTest, OpenFilesReturnsEveryChosenFile) {
    TempFolder dir;
    for (const char* name : {"a.dwg", "b.dxf", "c.txt"}) writeFile(dir / name, "x");
    QStringList filters;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->selectFile("\"a.dwg\" \"b.dxf\"");
        accept(dialog);
    });
    FileDialogRequest request;
    request.title = "Add Drawings";
    request.initialFolder = dir.path();
    request.filters = {{"Drawings", "*.dwg;*.dxf"}, {"All files", "*"}};
    request.allowMultiple = true;
    std::vector<std::string> files = ui.openFiles(request);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{dir / "a.dwg", dir / "b.dxf"}));
    EXPECT_EQ(filters, QStringList({"Drawings (*.dwg *.dxf)", "All files (*)"}));

    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(ui.openFiles(request).empty());
}

// "Plan" gains the default extension. Once Plan.scp exists, accepting it must raise the replace
// question; answering Yes keeps the name.
TEST_F(QtUiTest, SaveFileAddsTheExtensionAndConfirmsReplacing) {
    TempFolder dir;
    FileDialogRequest request;
    request.title = "Save Project";
    request.initialFolder = dir.path();
    request.filters = {{"Projects", "*.scp"}};
    request.defaultExtension = "scp";
    whenModal<QFileDialog>([](QFileDialog* dialog) {
        dialog->selectFile("Plan");
        accept(dialog);
    });
    EXPECT_EQ(ui.saveFile(request), dir / "Plan.scp");

    writeFile(dir / "Plan.scp", "old");
    bool asked = false;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        dialog->selectFile("Plan.scp");
        accept(dialog);
    });
    EXPECT_EQ(ui.saveFile(request), dir / "Plan.scp");
    EXPECT_TRUE(asked);
}

// Accepting with nothing picked returns the initial folder; rejecting returns no value.
TEST_F(QtUiTest, ChooseFolderReturnsTheChosenFolderOrNothing) {
    TempFolder dir;
    whenModal<QFileDialog>([](QFileDialog* dialog) { accept(dialog); });
    EXPECT_EQ(ui.chooseFolder("Start folder", dir.path()), dir.path());
    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(ui.chooseFolder("Start folder", dir.path()), std::nullopt);
}

}  // namespace
}  // namespace platform
