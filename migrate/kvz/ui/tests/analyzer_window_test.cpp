// Tests of the analyzer's window offscreen: start-up and settings, Close against the close box, F3 and
// Escape, resizing, the Options dialog, the editor view, printing to PDF, a whole task and screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "migrate/kvz/settings.h"
#include "migrate/kvz/testing/analyzer_fixture.h"
#include "migrate/kvz/ui/analyzer_dlg.h"
#include "migrate/kvz/ui/find_dialogs.h"
#include "migrate/kvz/ui/options_window.h"
#include "migrate/kvz/ui/print_job.h"
#include "migrate/kvz/ui/sec_edit_view.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/qt_application.h"
#include "migrate/testing/temp_folder.h"

namespace kvz {
namespace {

using migrate::testing::readFile;
using migrate::testing::TempFolder;
using migrate::testing::writeFile;

// The first field of each rule decides whether it starts on: the Options test sees both "1" rules
// checked and the "0" rule unchecked, and unchecking a rule writes its line back with 0. The "\\n"
// is a backslash and an n in the file, and the description field later shows it as a line break.
const std::string kRules =
    "// test rules\n"
    "1|\\(ver\\)|Version text changed|The version text now names the release.\\nCheck comparisons.\n"
    "1|\\(command \"_plot\"|Plot command|Plot asks one more question.\n"
    "0|needle|Off|d\n";

// "(ver)" on the third line and "(command \"_plot\"" on the fourth match the two enabled rules, so
// a search from the top reaches "Version text changed" before "Plot command". Nothing here matches
// "needle".
const std::string kSource =
    ";; a sample\n"
    "(defun c:go ()\n"
    "  (princ (ver)) ; shows the version\n"
    "  (command \"_plot\" \"y\")\n"
    ")\n";

// Each test gets a fresh temporary folder, a registry kept inside it and a hooked UI. The hooked
// UI records every message box and answers file dialogs and questions from queued replies.
class KvzWindowTest : public ::testing::Test {
  protected:
    // Widgets cannot be built without a QApplication, so one is made once for the whole suite.
    static void SetUpTestSuite() { ::migrate::testing::ensureQApplication(); }
    void SetUp() override {
        // The hook is installed before any window exists, so even the window's start-up messages
        // go to the script.
        platform::setUi(&ui);
        // The rules file must exist before open(), because start() reads it; one test removes it
        // to make the start fail.
        writeFile(dir / "rules.kvz", kRules);
        registry = std::make_unique<platform::Registry>(dir / "registry");
    }
    // The window is destroyed while the hooked UI is still installed, and only then is the hook
    // cleared.
    void TearDown() override {
        window.reset();
        platform::setUi(nullptr);
    }
    /// Creates and starts the window; false when its start failed.
    bool open() {
        // A new window is built on each call, so a test can reset it and open again with changed
        // settings.
        window = std::make_unique<CAnalyzerDlg>(*registry, dir / "rules.kvz",
                                                migrate::testing::builtProgram("lsp.ini"));
        // start() returns false when the rules file cannot be opened. The window is shown either
        // way, so a failed start can still be inspected.
        const bool started = window->start();
        window->show();
        return started;
    }
    std::string source(const std::string& name, const std::string& text) {
        writeFile((dir / name), text);
        return (dir / name);
    }
    // The paths are queued first and the click follows: the Open File button takes its files from
    // the hooked dialog, which hands out the queued list.
    void openFiles(const std::vector<std::string>& paths) {
        ui.script.queueOpenFiles(paths);
        QTest::mouseClick(window->button(Control::OpenFile), Qt::LeftButton);
    }
    // This reads the document's buffer directly, so it shows the text as stored, not as painted.
    std::vector<std::string> lines() { return window->editorCtrl().document().buffer().lines(); }
    std::string title() { return window->titleField()->text().toStdString(); }
    // The event goes to the window itself and not to the focused child, so this checks the
    // window's own handling of Escape and F3.
    void keyToWindow(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
    }
    /// Saves a picture of `widget` (the window by default) under build/screenshots/.
    void screenshot(const std::string& name, QWidget* widget = nullptr) {
        // The pictures go two folders above the binaries' folder, into "screenshots". The folder
        // is created when missing.
        const auto folder =
            std::filesystem::path(migrate::testing::binDir()).parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        // Pending layout and paint events are run first, so the grab shows the widget as laid out.
        QApplication::processEvents();
        QWidget* shown = widget ? widget : window.get();
        EXPECT_TRUE(shown->grab().save(QString::fromStdString((folder / name).string())));
    }

    // Members are destroyed in reverse order. The registry, which lives inside the temporary
    // folder, goes before the folder is removed.
    testing::HookedUi ui;
    TempFolder dir;
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<CAnalyzerDlg> window;
};

// Captions are gathered from the direct children of "client" in child order, which must match the
// order of the control table. The expected list starts with every file-dependent button disabled
// and the editor disabled until a file is open.
TEST_F(KvzWindowTest, OpensWithItsControlsInOrderAndTheFileButtonsOff) {
    ASSERT_TRUE(open());
    EXPECT_EQ(window->windowTitle(), "Morlang Compatibility Analyzer");
    std::vector<std::string> captions;
    for (auto* w : window->findChild<QWidget*>("client")->findChildren<QWidget*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            captions.push_back(b->text().toStdString());
            // Laid out in dialog units, every button is wide enough for its caption.
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(w)) captions.push_back(l->text().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"F&iles:", "&Open File...", "Open Fo&lder...",
                                                  "Source Co&de", "N&ext File", "&Find", "Insert Co&mment",
                                                  "&Recheck", "&Save", "Pri&nt...", "O&ptions ...",
                                                  "Analysis", "S&top", "&Close", "&Help"}));
    for (const Control c : {Control::InsertComment, Control::Save, Control::NextFile, Control::Find,
                            Control::Recheck, Control::Print, Control::Stop})
        EXPECT_FALSE(window->button(c)->isEnabled());
    EXPECT_TRUE(window->button(Control::OpenFile)->isEnabled());
    EXPECT_FALSE(window->editorView()->isEnabled());
    EXPECT_TRUE(window->button(Control::Close)->isDefault());
    EXPECT_EQ(window->progressBar()->maximum(), 100);
    // The size the window opens at is also its minimum size.
    EXPECT_EQ(window->minimumSize(), window->size());
    // The About entry lives in the Help menu of the menu bar.
    QAction* about = window->menuBar()->findChild<QAction*>("about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "&About KVZ...");
}

TEST_F(KvzWindowTest, AFirstRunIsCentredWithPrefixKvzAndABadPositionIsIgnored) {
    // An empty entry means no Position value is written, as on a first run. The other three are
    // malformed, and each must still give a window centred within 2 pixels and the default prefix
    // "KVZ".
    for (const std::string position : {"", "10 20 30", "a b c d", "10 20 30 x"}) {
        SCOPED_TRACE(position);
        if (!position.empty())
            registry->setValue(std::string(kKvzKey) + "\\Settings", "Position",
                               platform::RegValue::str(position));
        ASSERT_TRUE(open());
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        EXPECT_NEAR(window->pos().x() + window->width() / 2, screen.center().x(), 2);
        EXPECT_NEAR(window->pos().y() + window->height() / 2, screen.center().y(), 2);
        EXPECT_EQ(window->analyzer().commentPrefix(), "KVZ");
        EXPECT_FALSE(window->analyzer().autoComment());
        window.reset();
    }
    // The value is read as left, top, right and bottom: (15, 25) to (915, 725) gives a window at
    // (15, 25) of size 900 by 700.
    registry->setValue(std::string(kKvzKey) + "\\Settings", "Position",
                       platform::RegValue::str("15 25 915 725"));
    ASSERT_TRUE(open());
    EXPECT_EQ(window->pos(), QPoint(15, 25));
    EXPECT_EQ(window->size(), QSize(900, 700));
    window.reset();
    registry->setValue(std::string(kKvzKey) + "\\Settings", "Position",
                       platform::RegValue::str("15 25 65 45"));  // smaller than the window can be
    ASSERT_TRUE(open());
    EXPECT_EQ(window->size(), window->minimumSize());
}

// Without a rules file, start() fails only after showing both messages: the error, then the note
// that all rules are disabled.
TEST_F(KvzWindowTest, AMissingRulesFileEndsTheStartAfterItsMessages) {
    std::filesystem::remove(dir / "rules.kvz");
    EXPECT_FALSE(open());
    const auto asked = ui.script.messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Unable to Open KVZ Rules File.");
    EXPECT_EQ(asked[0].caption, "KVZ Error");
    EXPECT_EQ(asked[1].text, "All search rules have been disabled.\nUse the Options dialog to enable rules.");
}

// The close box and the Close button differ. The close box rejects the window, keeps the file as
// loaded and asks nothing, though it still stores the position. Close asks whether to save, and a
// Yes writes the typed text and accepts the window.
TEST_F(KvzWindowTest, TheCloseBoxLosesUnsavedTextWithoutAQuestionAndCloseAsks) {
    const std::string path = source("a.lsp", kSource);
    ASSERT_TRUE(open());
    openFiles({path});
    window->editorView()->setFocus();
    QTest::keyClicks(window->editorView(), ";x");
    EXPECT_TRUE(window->editorCtrl().isModified());
    window->close();  // the caption's close box
    EXPECT_TRUE(ui.script.messages().empty());
    EXPECT_EQ(readFile(path), kSource);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(registry->getValue(std::string(kKvzKey) + "\\Settings", "Position").has_value());

    window.reset();
    ASSERT_TRUE(open());
    openFiles({path});
    QTest::keyClicks(window->editorView(), ";y");
    ui.script.queueAnswer(platform::IDYES);
    QTest::mouseClick(window->button(Control::Close), Qt::LeftButton);
    ASSERT_EQ(ui.script.messages().size(), 1u);
    EXPECT_EQ(ui.script.messages()[0].text, "Save changes to current file?");
    // The typing went in at the caret's initial place, the very start, so the saved file begins
    // with ";y".
    EXPECT_EQ(readFile(path), ";y" + kSource);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(KvzWindowTest, EscapeStopsASearchAndDoesNothingWhenIdleAndF3Finds) {
    // With 3000 lines before the only match, the search takes many event rounds, which leaves room
    // to press Escape while it runs.
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "(setq a " + std::to_string(i) + ")\n";
    big += "(princ (ver))\n";
    ASSERT_TRUE(open());
    openFiles({source("big.lsp", big)});
    keyToWindow(Qt::Key_Escape);  // idle: nothing happens, the window stays
    // The count starts again after the idle Escape, so the limit below counts only the rounds of
    // the search.
    ui.eventRounds = 0;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), 0);

    // The hook runs on every event round. Escape is sent at round 100, and fewer than 200 rounds
    // in all shows that the search stopped early rather than finishing.
    ui.onEvents = [&] {
        if (ui.eventRounds == 100) keyToWindow(Qt::Key_Escape);
    };
    keyToWindow(Qt::Key_F3);
    EXPECT_FALSE(window->analyzer().searching());
    EXPECT_LT(ui.eventRounds, 200);
    EXPECT_NE(title(), "Version text changed");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->button(Control::Find)->isEnabled());
    EXPECT_FALSE(window->button(Control::Stop)->isEnabled());

    ui.onEvents = nullptr;
    // F3 pressed in the editor view still reaches the window's Find. The button's caption then
    // becomes "&Find Next".
    QTest::keyClick(window->editorView(), Qt::Key_F3);  // in the editor, the window takes it
    EXPECT_EQ(title(), "Version text changed");
    EXPECT_EQ(window->button(Control::Find)->text(), "&Find Next");
}

TEST_F(KvzWindowTest, ControlsFollowTheResizingTable) {
    // The layout is settled before the geometry is recorded; otherwise the first resize would be
    // measured from a layout still pending.
    ASSERT_TRUE(open());
    QApplication::processEvents();
    auto geometry = [&](const char* name) { return window->findChild<QWidget*>(name)->geometry(); };
    const QRect editor = geometry("editor"), close = geometry("close"), stop = geometry("stop"),
                list = geometry("fileList"), find = geometry("find"), title = geometry("title"),
                label = geometry("filesLabel");
    // A 100 by 60 pixel growth must move or stretch each control as its rule in the control table
    // says: the editor stretches both ways, Close moves both ways, Stop moves down only, and the
    // files label stays put.
    window->resize(window->width() + 100, window->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(geometry("editor"), editor.adjusted(0, 0, 100, 60));
    EXPECT_EQ(geometry("close"), close.translated(100, 60));
    EXPECT_EQ(geometry("stop"), stop.translated(0, 60));
    EXPECT_EQ(geometry("fileList"), list.adjusted(0, 0, 100, 0));
    EXPECT_EQ(geometry("find"), find.translated(100, 0));
    EXPECT_EQ(geometry("title"), title.translated(0, 60).adjusted(0, 0, 100, 0));
    EXPECT_EQ(geometry("filesLabel"), label);
}

// With LeftTop, all four edges move by (5, 7). With TopWidth, the left edge stays at 10 while the
// others move.
TEST(KvzWindowLayout, AControlMovesOrStretchesAsItsRuleSays) {
    EXPECT_EQ(followResize({10, 20, 30, 40}, Follow::LeftTop, 5, 7), (Rect{15, 27, 35, 47}));
    EXPECT_EQ(followResize({10, 20, 30, 40}, Follow::TopWidth, 5, 7), (Rect{10, 27, 35, 47}));
}

TEST_F(KvzWindowTest, TheOptionsDialogShowsTheRulesAndReturnsItsChoices) {
    ASSERT_TRUE(open());
    openFiles({source("a.lsp", kSource)});
    // A search runs first, so that a rule is current when the dialog opens.
    keyToWindow(Qt::Key_F3);
    ASSERT_EQ(title(), "Version text changed");
    std::vector<std::string> shown;
    int selected = -2;
    // The Options dialog is modal and blocks in the click below. A zero-delay timer runs inside
    // its event loop, reads the rows, changes them and accepts.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<OptionsWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->ruleList()->count(); ++i)
            shown.push_back(dialog->ruleList()->item(i)->text().toStdString() +
                            (dialog->ruleList()->item(i)->checkState() == Qt::Checked ? " on" : " off"));
        selected = dialog->ruleList()->currentRow();
        dialog->ruleList()->item(2)->setCheckState(Qt::Unchecked);  // "Version text changed"
        dialog->prefix()->setText("MIG");
        dialog->autoComment()->setChecked(true);
        dialog->accept();
    });
    QTest::mouseClick(window->button(Control::Options), Qt::LeftButton);
    // The rows are not in file order: they come out sorted by title, and the current rule,
    // "Version text changed", is the selected row 2.
    EXPECT_EQ(shown, (std::vector<std::string>{"Off off", "Plot command on", "Version text changed on"}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(window->analyzer().commentPrefix(), "MIG");
    EXPECT_TRUE(window->analyzer().autoComment());
    EXPECT_EQ(window->analyzer().rules()[1].disabled, 1);
    // The rules file and the stored settings are checked after Close, and both must then hold the
    // changes.
    QTest::mouseClick(window->button(Control::Close), Qt::LeftButton);
    EXPECT_NE(readFile(dir / "rules.kvz").find("0|\\(ver\\)|Version text changed"), std::string::npos);
    const KvzSettings stored = readSettings(*registry);
    EXPECT_EQ(stored.commentPrefix, "MIG");
    EXPECT_TRUE(stored.autoComment);
}

/// The captions of `dialog`'s push buttons from top to bottom, and of its group box.
std::vector<std::string> buttonsAndGroupOf(QWidget* dialog) {
    // findChildren does not return the buttons in screen order, so they are sorted by their top
    // edge. The group boxes' titles are appended after all the buttons.
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->geometry().y() < b->geometry().y(); });
    std::vector<std::string> captions;
    for (QPushButton* b : buttons) captions.push_back(b->text().toStdString());
    for (QGroupBox* g : dialog->findChildren<QGroupBox*>())
        captions.push_back("group " + g->title().toStdString());
    return captions;
}

TEST_F(KvzWindowTest, TheEditorTypesUndoesFindsAndReplacesThroughItsOwnKeysAndDialogs) {
    ASSERT_TRUE(open());
    const std::string path = source("a.lsp", "(a)\n(b)\n");
    openFiles({path});
    SECEditView* view = window->editorView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClicks(view, " ; note");
    EXPECT_EQ(lines()[0], "(a) ; note");
    // A single undo takes back the whole run of typed characters, and the document reports itself
    // unmodified again.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);  // the whole run of typing at once
    EXPECT_EQ(lines()[0], "(a)");
    EXPECT_FALSE(window->editorCtrl().isModified());  // back at the loaded text
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(lines()[0], "(a) ; note");
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Select All followed by Copy gives both lines joined by one line break, with no break after
    // the last line.
    EXPECT_EQ(QApplication::clipboard()->text(), "(a) ; note\n(b)");

    QMenu* menu = view->buildContextMenu();
    std::vector<std::string> entries;
    for (auto* a : menu->actions())
        if (!a->isSeparator()) entries.push_back(a->text().toStdString());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Select &All"}));
    delete menu;

    // Replace All that would make a line longer than 2048 characters changes nothing and says so.
    window->editorCtrl().document().insertText({1, 0}, std::string(2040, 'x'));
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    ReplaceDialog* replace = view->replaceDialog();
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->windowTitle(), "Replace");
    replace->what()->setCurrentText("x");
    replace->with()->setCurrentText("yyyyyyyyyyy");
    QTest::mouseClick(replace->findChild<QPushButton*>("replaceAll"), Qt::LeftButton);
    EXPECT_EQ(ui.script.messages().back().text, "Cannot replace text. Line would exceed 2048 characters.");
    EXPECT_EQ(window->editorCtrl().lineLength(1), 2043);
    screenshot("kvz-replace.png", replace);
    EXPECT_EQ(buttonsAndGroupOf(replace), (std::vector<std::string>{"&Find Next", "&Replace", "Replace &All",
                                                                    "Cancel", "group Replace In"}));

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    FindDialog* find = view->findDialog();
    // The capitalised "(B)" still finds "(b)". The caret is put at the start first, so the search
    // runs from the top.
    find->what()->setCurrentText("(B)");
    screenshot("kvz-find.png", find);
    EXPECT_EQ(buttonsAndGroupOf(find),
              (std::vector<std::string>{"&Find Next", "&Mark All", "Cancel", "group Direction"}));
    window->editorCtrl().setCaret({0, 0});
    find->findNext();
    EXPECT_EQ(window->editorCtrl().selectedText(), "(b)");
}

TEST_F(KvzWindowTest, APasteWidensTheHorizontalScrollRangeToItsWidestLineHoweverFarDown) {
    ASSERT_TRUE(open());
    openFiles({source("a.lsp", "(a)\n(b)\n")});
    std::string paste;
    for (int i = 0; i < 100; ++i) paste += "(c)\n";
    paste += "(" + std::string(300, 'w') + ")\n";
    window->editorCtrl().setCaret({1, 0});
    window->editorCtrl().pasteText(paste);
    ASSERT_EQ(lines().size(), 103u);
    ASSERT_EQ(lines()[101].size(), 302u);
    QApplication::processEvents();
    SECEditView* view = window->editorView();
    // The horizontal range covers the widest line plus two columns, less the viewport's width. The
    // range grows even though that line was never scrolled into view.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(),
              (302 + 2) * view->charWidth() - view->viewport()->width());
}

TEST_F(KvzWindowTest, PrintingToPdfPutsTheTextAndTheFooterOnThePage) {
    ASSERT_TRUE(open());
    openFiles({source("a.lsp", kSource)});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir / "out.pdf"));
    // One page is expected. The PDF is checked through the external pdftotext tool, which must be
    // installed; -layout keeps each source line together so it can be found whole.
    EXPECT_EQ(printDocument(printer, *window->editorView()), 1);
    const auto pdftotext =
        migrate::testing::runProgram("pdftotext", {"-layout", dir / "out.pdf", dir / "out.txt"});
    ASSERT_EQ(pdftotext.exitCode, 0) << pdftotext.err;
    const std::string text = readFile(dir / "out.txt");
    EXPECT_NE(text.find("(defun c:go ()"), std::string::npos) << text;
    EXPECT_NE(text.find("(command \"_plot\" \"y\")"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page: 2"), std::string::npos);
}

TEST_F(KvzWindowTest, AWholeTaskAsAUserDoesIt) {
    const std::string tree = dir / "project";
    const std::string first = source("project/src/a.lsp", kSource);
    // The files sit in two subfolders of the tree. The list is sorted by path, so b.mnl in "menus"
    // is opened first.
    const std::string second = source("project/menus/b.mnl", "(setq x 1)\n");
    ASSERT_TRUE(open());
    ui.script.queueFolder(tree);
    QTest::mouseClick(window->button(Control::OpenFolder), Qt::LeftButton);
    ASSERT_EQ(window->fileList()->count(), 2);
    EXPECT_EQ(window->analyzer().currentFile(), second);  // "menus" sorts before "src"
    window->fileList()->setCurrentIndex(1);
    // The signal is emitted by hand, as a user's choice in the list would emit it, so that the
    // window switches to the file at index 1.
    emit window->fileList()->activated(1);
    ASSERT_EQ(window->analyzer().currentFile(), first);

    QTest::mouseClick(window->button(Control::Find), Qt::LeftButton);
    EXPECT_EQ(title(), "Version text changed");
    EXPECT_EQ(window->descriptionField()->toPlainText().toStdString(),
              "The version text now names the release.\nCheck comparisons.");
    EXPECT_EQ(window->editorCtrl().selectedText(), "(ver)");
    screenshot("kvz-initial.png");
    window->showMaximized();
    QApplication::processEvents();
    screenshot("kvz-maximised.png");
    window->showNormal();

    // Insert Comment puts ";;KVZ - Version text changed" above the found line. The following Find
    // moves on to "Plot command", which is saved without a comment.
    QTest::mouseClick(window->button(Control::InsertComment), Qt::LeftButton);
    QTest::mouseClick(window->button(Control::Find), Qt::LeftButton);
    EXPECT_EQ(title(), "Plot command");
    QTest::mouseClick(window->button(Control::Save), Qt::LeftButton);
    // Recheck searches the file again from the top and finds the version rule once more; the
    // inserted comment line does not hide the match.
    QTest::mouseClick(window->button(Control::Recheck), Qt::LeftButton);
    EXPECT_EQ(title(), "Version text changed");
    EXPECT_EQ(readFile(first),
              ";; a sample\n"
              "(defun c:go ()\n"
              ";;KVZ - Version text changed\n"
              "  (princ (ver)) ; shows the version\n"
              "  (command \"_plot\" \"y\")\n"
              ")\n");
    EXPECT_EQ(readFile(second), "(setq x 1)\n");
    EXPECT_TRUE(ui.script.messages().empty());
}

}  // namespace
}  // namespace kvz
