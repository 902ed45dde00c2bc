// The porter's flows without a window: start-up from the registry, the page commands with their enabling
// and messages, saving with the VEXA.MNU warning, closing with unsaved changes, and a whole porting task.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "migrate/ck/app/locale_code_page.h"
#include "migrate/ck/app/testing/porter_fixture.h"
#include "migrate/ck/ck_messages.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"

namespace Halyard {
namespace {

using testing::childLabels;
using testing::PorterMachine;
using testing::readFile;
using testing::sampleMenu;
using testing::selectLabel;
using testing::selectRow;

using PorterFlows = PorterMachine;

TEST_F(PorterFlows, StartOpensBothReleasesAndFillsBothPages) {
    // The returned path is the one start() must pick as the target; the source is expected under
    // R15.0, as the next line shows.
    const std::string target = installBoth("vexa.mnu");
    const std::string source = path("R15.0/vexa.mnu");
    // overwrite is the fixture's answer to the VEXA.MNU warning; later tests set its answer and
    // read how often it was asked.
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(session.sourceLoaded());
    EXPECT_TRUE(session.targetLoaded());
    EXPECT_EQ(session.sourcePath(), source);
    EXPECT_EQ(session.targetPath(), target);
    // The source release has four pop-up menus at the top level and the target has three; an empty
    // parent label lists the top level.
    EXPECT_EQ(childLabels(session.menus().sourceTree(), u""), "File|Edit|Survey|Annotate");
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), "File|Edit|View");
    // A tab in a label is shown as the two characters backslash and t, and "--" is the separator
    // line.
    EXPECT_EQ(childLabels(session.menus().targetTree(), u"File"),
              "New...\\tCtrl+N|Open...\\tCtrl+O|Save\\tCtrl+S|--|Exit");
    // The source file has two toolbars and the target file has one.
    EXPECT_EQ(session.toolbars().sourceList()->rows().size(), 2u);
    EXPECT_EQ(session.toolbars().targetList()->rows().size(), 1u);
    // Opening the current release's VEXA.MNU made its backup.
    EXPECT_TRUE(std::filesystem::exists(path("R16.0/Backup of vexa.mnu")));
    // Neither start nor the backup may show any message.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PorterFlows, OnAFreshMachineTheInstalledHostGivesBothReleasesWithTheirMenuFiles) {
    const auto install = [&] {
        // The built host program is run with --install into an empty directory, so start finds
        // only what that install wrote.
        return migrate::testing::runProgram(migrate::testing::builtProgram("vexa"),
                                            {"--install", path("vexa")});
    };
    ASSERT_EQ(install().exitCode, 0);
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    // The earlier release's menu file sits under R15.0/Support and the current one under Support.
    EXPECT_EQ(session.sourcePath(), path("vexa/R15.0/Support/vexa.mnu"));
    EXPECT_EQ(session.targetPath(), path("vexa/Support/vexa.mnu"));
    EXPECT_EQ(readFile(session.sourcePath()), sampleMenu("R15.0"));
    EXPECT_EQ(readFile(session.targetPath()), sampleMenu("R16.0"));
    EXPECT_EQ(childLabels(session.menus().sourceTree(), u""), "File|Edit|Survey|Annotate");
    EXPECT_TRUE(ui.messages().empty());
    // Installing again keeps a menu file the user has changed.
    testing::writeFile(session.targetPath(), "***MENUGROUP=MINE\n");
    // A second install must not overwrite the file that was changed on the line above.
    ASSERT_EQ(install().exitCode, 0);
    EXPECT_EQ(readFile(path("vexa/Support/vexa.mnu")), "***MENUGROUP=MINE\n");
}

TEST_F(PorterFlows, WithoutTheEarlierReleaseTheSourceStaysEmptyAndAddAndReplaceStayDisabled) {
    // Only the current release is installed, so there is no source file to load.
    install("R16.0", sampleMenu("R16.0"));
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    EXPECT_FALSE(session.sourceLoaded());
    EXPECT_TRUE(session.targetLoaded());
    EXPECT_EQ(session.menus().sourceTree()->items().size(), 0u);
    selectLabel(session.menus().targetTree(), u"Edit");
    // Add and Replace need a source item on both pages, so they stay disabled even with a target
    // item selected.
    for (EnvPage* page : {&session.menus(), &session.toolbars()}) {
        EXPECT_FALSE(session.enabled(*page, PageCommand::Add));
        EXPECT_FALSE(session.enabled(*page, PageCommand::Replace));
    }
    // Remove needs only a selected target item.
    EXPECT_TRUE(session.enabled(session.menus(), PageCommand::Remove));
    // Nothing has changed, so Save stays disabled.
    EXPECT_FALSE(session.saveEnabled());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PorterFlows, ASeventeenthPopUpMenuShowsTheMessageAndLeavesTheTargetUnchanged) {
    install("R15.0", sampleMenu("R15.0"));
    std::string full = "***MENUGROUP=VEXA\n";
    // Builds a target with pop-up menus POP1 to POP16, each holding one header line and one item;
    // for n = 3 it adds "***POP3", "ID_M3 [Menu 3]" and "ID_I3 [Item]^C^C_line".
    for (int n = 1; n <= 16; ++n)
        full += "\n***POP" + std::to_string(n) + "\nID_M" + std::to_string(n) + " [Menu " +
                std::to_string(n) + "]\nID_I" + std::to_string(n) + " [Item]^C^C_line\n";
    const std::string target = install("R16.0", full, "full.mnu");
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    selectLabel(session.menus().sourceTree(), u"Survey");
    // Add is still enabled at the limit; the count of 16 is checked only when the command runs.
    ASSERT_TRUE(session.enabled(session.menus(), PageCommand::Add));
    session.run(session.menus(), PageCommand::Add);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, msg::kSixteenMenus);
    EXPECT_EQ(ui.messages()[0].caption, msg::kCaption);
    // The refused Add leaves the target's sixteen pop-up menus as they were.
    EXPECT_EQ(session.menus().targetTree()->root()->children.size(), 16u);
    ASSERT_TRUE(session.save());
    // Saving the unchanged tree writes the file back byte for byte.
    EXPECT_EQ(readFile(target), full);
}

// The first value of answer chooses Save over Cancel, and the second ticks Don't warn.
TEST_F(PorterFlows, SavingVexaMnuWarnsUntilDontWarnIsTickedAndAgainAfterARestart) {
    const std::string target = installBoth("vexa.mnu");
    {
        PorterSession session(overwrite);
        ASSERT_TRUE(session.start());
        EXPECT_FALSE(session.saveEnabled());  // VEXA.MNU not yet saved
        overwrite.answer = {false, true};     // Cancel abandons the save, ticked or not
        selectLabel(session.menus().targetTree(), u"Edit");
        session.run(session.menus(), PageCommand::Remove);
        // Cancel makes save return false and leaves the file as installed, even with the box
        // ticked.
        EXPECT_FALSE(session.save());
        EXPECT_EQ(overwrite.asked, 1);
        EXPECT_EQ(readFile(target), sampleMenu("R16.0"));
        overwrite.answer = {true, false};
        EXPECT_TRUE(session.save());
        EXPECT_EQ(overwrite.asked, 2);
        // Once a save has gone through, Save is enabled.
        EXPECT_TRUE(session.saveEnabled());
        overwrite.answer = {true, true};
        // With Save chosen and the box ticked, this save is asked about, but the next one is not,
        // so the count stays at 3.
        EXPECT_TRUE(session.save());
        EXPECT_EQ(overwrite.asked, 3);
        EXPECT_TRUE(session.save());
        EXPECT_EQ(overwrite.asked, 3);
        // Save As to another VEXA.MNU is not warned about either.
        std::filesystem::create_directories(path("copy"));
        ui.queueSaveFile(path("copy/VEXA.MNU"));
        EXPECT_TRUE(session.saveAs());
        // The tick also covers Save As to a path named VEXA.MNU.
        EXPECT_EQ(overwrite.asked, 3);
    }
    // A new session does not keep the tick, so it asks again and the count reaches 4.
    PorterSession restarted(overwrite);
    ASSERT_TRUE(restarted.start());
    overwrite.answer = {true, false};
    EXPECT_TRUE(restarted.save());
    EXPECT_EQ(overwrite.asked, 4);
}

TEST_F(PorterFlows, SaveAsRenamesTheTargetAndWarnsForAChosenVexaMnu) {
    installBoth("vexa.mnu");
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    ui.queueSaveFile(path("ported.mnu"));
    ASSERT_TRUE(session.saveAs());
    // ported.mnu is not named VEXA.MNU, so no warning is asked.
    EXPECT_EQ(overwrite.asked, 0);
    EXPECT_EQ(session.targetPath(), path("ported.mnu"));
    // Save As relabels the menu tree's root and the toolbar list's root with the new path.
    EXPECT_EQ(session.menus().targetTree()->root()->label, platform::toUtf16(path("ported.mnu")));
    EXPECT_EQ(session.toolbars().targetList()->rootName(), platform::toUtf16(path("ported.mnu")));
    EXPECT_EQ(readFile(path("ported.mnu")), sampleMenu("R16.0"));
    // A cancelled file dialog gives nullopt, and saveAs then returns false.
    ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(session.saveAs());
    // Vexa.Mnu in mixed case still brings up the warning; choosing Cancel writes no file.
    ui.queueSaveFile(path("Vexa.Mnu"));
    overwrite.answer = {false, false};
    EXPECT_FALSE(session.saveAs());
    EXPECT_EQ(overwrite.asked, 1);
    EXPECT_FALSE(std::filesystem::exists(path("Vexa.Mnu")));
}

TEST_F(PorterFlows, QuittingWithChangesAsksAndCancelKeepsTheProgramRunning) {
    const std::string target = installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    // With nothing changed, close asks no question.
    EXPECT_TRUE(session.queryClose());  // nothing changed: no question
    EXPECT_TRUE(ui.messages().empty());
    selectLabel(session.menus().targetTree(), u"View");
    session.run(session.menus(), PageCommand::Remove);

    // Removing View counts as a change, so closing asks; Cancel keeps the program running.
    ui.queueAnswer(platform::IDCANCEL);
    EXPECT_FALSE(session.queryClose());
    ASSERT_EQ(ui.messages().size(), 1u);
    // The question fills in kSaveChanges with the target's path.
    EXPECT_EQ(ui.messages()[0].text, "File \"" + target + "\" has been changed.  Do you want to save it?");
    EXPECT_EQ(ui.messages()[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    // No closes without saving, so the file keeps its installed bytes.
    ui.queueAnswer(platform::IDNO);
    EXPECT_TRUE(session.queryClose());
    EXPECT_EQ(readFile(target), sampleMenu("R16.0"));

    // Yes with a save that fails asks whether to quit anyway; No keeps the window open.
    ::chmod(target.c_str(), 0444);
    // The recorded messages start again from zero here, so the three checked below are the save
    // question, the read-only notice and the quit question.
    ui.clearQuestions();
    // Answers are queued in the order the boxes appear: Yes to saving, OK to the read-only notice,
    // and No to quitting anyway.
    ui.queueAnswer(platform::IDYES);
    ui.queueAnswer(platform::IDOK);  // the read-only message
    ui.queueAnswer(platform::IDNO);
    EXPECT_FALSE(session.queryClose());
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[1].text, msg::kReadOnly);
    EXPECT_EQ(ui.messages()[2].text, msg::kQuitAfterFailedSave);
    EXPECT_EQ(ui.messages()[2].flags,
              platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2);
    ui.queueAnswer(platform::IDYES);
    ui.queueAnswer(platform::IDOK);
    ui.queueAnswer(platform::IDYES);
    // Yes to the last question quits even though the save failed.
    EXPECT_TRUE(session.queryClose());

    ::chmod(target.c_str(), 0644);
    // With the file writable again, Yes saves the removal and close succeeds.
    ui.queueAnswer(platform::IDYES);
    EXPECT_TRUE(session.queryClose());
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), "File|Edit");
    // View was POP3 in the current release's file, so its section is gone from what was saved.
    EXPECT_EQ(readFile(target).find("***POP3"), std::string::npos);
}

TEST_F(PorterFlows, TheTopmostTargetItemCannotBeMovedUp) {
    installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    CorbelTreeCtrl* tree = session.menus().targetTree();
    selectLabel(tree, u"File");
    // Up is disabled for the first child at any level, and running it anyway changes nothing and
    // shows no message.
    EXPECT_FALSE(session.enabled(session.menus(), PageCommand::Up));
    EXPECT_TRUE(session.enabled(session.menus(), PageCommand::Down));
    session.run(session.menus(), PageCommand::Up);
    EXPECT_EQ(childLabels(tree, u""), "File|Edit|View");
    selectLabel(tree, u"New...\\tCtrl+N");
    EXPECT_FALSE(session.enabled(session.menus(), PageCommand::Up));
    selectLabel(tree, u"Exit");
    // Down is disabled for the last child.
    EXPECT_FALSE(session.enabled(session.menus(), PageCommand::Down));
    EXPECT_TRUE(ui.messages().empty());
    // The refused move keeps the selection.
    EXPECT_NE(session.menus().targetTree()->selectedId(), std::nullopt);
}

TEST_F(PorterFlows, UpAndDownMoveWithinTheLevelKeepTheSelectionAndTheFileOrder) {
    installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    CorbelTreeCtrl* tree = session.menus().targetTree();
    selectLabel(tree, u"View");
    // Up swaps View with its previous sibling, and the selection follows the item.
    session.run(session.menus(), PageCommand::Up);
    EXPECT_EQ(childLabels(tree, u""), "File|View|Edit");
    EXPECT_EQ(tree->items().selection()->label, u"View");
    session.run(session.menus(), PageCommand::Down);
    EXPECT_EQ(childLabels(tree, u""), "File|Edit|View");
    EXPECT_EQ(tree->items().selection()->label, u"View");
    selectLabel(tree, u"Open...\\tCtrl+O");
    session.run(session.menus(), PageCommand::Down);
    // Moving within File changes only that pop-up menu's order; the separator and Exit stay where
    // they were.
    EXPECT_EQ(childLabels(tree, u"File"), "New...\\tCtrl+N|Save\\tCtrl+S|Open...\\tCtrl+O|--|Exit");
    EXPECT_EQ(tree->items().selection()->label, u"Open...\\tCtrl+O");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PorterFlows, CommandsWithoutASelectionSaySo) {
    installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    // Nothing is selected after start, so each command is disabled, and running it gives
    // kNeedsSelection; the toolbar Remove makes six messages.
    for (PageCommand c :
         {PageCommand::Add, PageCommand::Replace, PageCommand::Remove, PageCommand::Up, PageCommand::Down}) {
        EXPECT_FALSE(session.enabled(session.menus(), c));
        session.run(session.menus(), c);
    }
    session.run(session.toolbars(), PageCommand::Remove);
    ASSERT_EQ(ui.messages().size(), 6u);
    for (const auto& m : ui.messages()) EXPECT_EQ(m.text, msg::kNeedsSelection);
}

TEST_F(PorterFlows, ReplaceAndRemoveWorkThroughTheTargetsSource) {
    installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    selectLabel(session.menus().sourceTree(), u"Annotate");
    selectLabel(session.menus().targetTree(), u"Edit");
    ASSERT_TRUE(session.enabled(session.menus(), PageCommand::Replace));
    session.run(session.menus(), PageCommand::Replace);
    // Replace puts the source item at the place of the selected target item, so Annotate takes
    // Edit's position.
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), "File|Annotate|View");
    selectRow(session.toolbars().targetList(), u"Draw");
    ASSERT_TRUE(session.enabled(session.toolbars(), PageCommand::Remove));
    session.run(session.toolbars(), PageCommand::Remove);
    // Draw was the target's only toolbar.
    EXPECT_EQ(session.toolbars().targetList()->rows().size(), 0u);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PorterFlows, OpeningAFileThatCannotBeReadKeepsTheSidesFile) {
    const std::string target = installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    ui.queueOpenFiles({path("missing.mnu")});
    // The missing file shows kNotFound, and the target keeps its path and its tree.
    session.openTarget();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, msg::kNotFound);
    EXPECT_EQ(ui.messages()[0].caption, msg::kCaption);
    EXPECT_EQ(session.targetPath(), target);
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), "File|Edit|View");

    testing::writeFile(path("other.mnu"), sampleMenu("R15.0"));
    ui.queueOpenFiles({path("other.mnu")});
    // The same file may be opened as the source and then as the target.
    session.openSource();
    ui.queueOpenFiles({path("other.mnu")});
    session.openTarget();
    EXPECT_EQ(session.targetPath(), path("other.mnu"));
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), "File|Edit|Survey|Annotate");
    // The last thing the session asked for was an open-file dialog.
    EXPECT_EQ(ui.questions().back().kind, "open");
}

TEST_F(PorterFlows, InAShiftJisLocaleDoubleByteLabelsAreShownWhole) {
    // The trail bytes ']' and '\\' inside these labels end a label when read byte by byte.
    const std::string menu =
        "***MENUGROUP=VEXA\n\n***POP1\nID_M [\x95\x5D\x83\x5C]\nID_I [\x83\x5C\x83\x93]^C^C_x\n";
    installBoth();
    install("R16.0", menu, "custom.mnu");
    ::setenv("LC_ALL", "ja_JP.SJIS", 1);
    // The code page is set before start so the file is read as CP932; LC_ALL is unset at once so
    // later tests do not see it.
    const std::string codePage = applyLocaleCodePage();
    ::unsetenv("LC_ALL");
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());
    // The page is set back to UTF-8 before comparing, so toAnsi and childLabels give UTF-8 bytes,
    // and later tests get UTF-8 too.
    platform::setActiveCodePage("UTF-8");
    EXPECT_EQ(codePage, "CP932");
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), platform::toAnsi(u"\u8a55\u30bd"));
    // The pop-up menu's label, turned back to UTF-16, names the parent whose single item is
    // listed.
    EXPECT_EQ(childLabels(session.menus().targetTree(), platform::toUtf16(platform::toAnsi(u"\u8a55\u30bd"))),
              platform::toAnsi(u"\u30bd\u30f3"));
}

TEST_F(PorterFlows, HelpOpensTheHelpFileAtItsContents) {
    PorterSession session(overwrite);
    // Help needs no start() first.
    session.help();
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].kind, "help");
    // An empty topic opens the help file at its contents.
    EXPECT_EQ(ui.questions()[0].text, "");
}

// A user's whole task: both releases installed, a pop-up menu and a toolbar carried over, an item moved
// down, the file saved; every other line of the target stays as it was.
TEST_F(PorterFlows, AWholePortingTaskWritesExactlyTheExpectedBytes) {
    const std::string target = installBoth();
    PorterSession session(overwrite);
    ASSERT_TRUE(session.start());

    selectLabel(session.menus().sourceTree(), u"Survey");
    session.run(session.menus(), PageCommand::Add);
    // An added pop-up menu goes after the target's last one.
    EXPECT_EQ(childLabels(session.menus().targetTree(), u""), "File|Edit|View|Survey");

    selectRow(session.toolbars().sourceList(), u"Survey");
    // With no target row selected, the added toolbar goes first in the toolbar section, as the
    // expected bytes show.
    session.toolbars().targetList()->setSelection({});
    ASSERT_TRUE(session.enabled(session.toolbars(), PageCommand::Add));
    session.run(session.toolbars(), PageCommand::Add);
    EXPECT_EQ(session.toolbars().targetList()->rows().size(), 2u);

    selectLabel(session.menus().targetTree(), u"New...\\tCtrl+N");
    // Moving New down places it below Open; this shows in the saved bytes.
    session.run(session.menus(), PageCommand::Down);

    ASSERT_TRUE(session.saveEnabled());
    ASSERT_TRUE(session.save());
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(overwrite.asked, 0);
    // Apart from the swapped New and Open lines, the added POP4 section and the added toolbar
    // block, every line matches the current release's sample, including the HELPSTRINGS section.
    EXPECT_EQ(readFile(target),
              "//\n"
              "//   Vexa R16.0 menu template (sample of the migration suite)\n"
              "//\n"
              "***MENUGROUP=VEXA\n"
              "\n"
              "***POP1\n"
              "**FILE\n"
              "ID_MnFile    [&File]\n"
              "ID_Open      [&Open...\\tCtrl+O]^C^C_open\n"  // New moved down below Open
              "ID_New       [&New...\\tCtrl+N]^C^C_new\n"
              "ID_Save      [&Save\\tCtrl+S]^C^C_qsave\n"
              "             [--]\n"
              "ID_Exit      [E&xit]^C^C_quit\n"
              "\n"
              "***POP2\n"
              "**EDIT\n"
              "ID_MnEdit    [&Edit]\n"
              "ID_Undo      [&Undo\\tCtrl+Z]_u\n"
              "ID_Redo      [&Redo\\tCtrl+Y]_redo\n"
              "\n"
              "***POP3\n"
              "**VIEW\n"
              "ID_MnView    [&View]\n"
              "ID_Redraw    [&Redraw]'_redraw\n"
              "ID_Zoom      [->&Zoom]\n"
              "ID_ZoomAll   [&All]'_zoom _a\n"
              "ID_ZoomExt   [<-&Extents]'_zoom _e\n"
              "\n"
              "***POP4\n"  // the earlier release's POP3, numbered after the last pop-up menu
              "**SURVEY\n"
              "ID_MnSurvey  [&Survey]\n"
              "ID_Station   [&Station Point]^C^C_station\n"
              "ID_Traverse  [->&Traverse]\n"
              "ID_TravOpen  [&Open Traverse]^C^C_travopen\n"
              "ID_TravClose [<-&Closed Traverse]^C^C_travclose\n"
              "ID_Bearing   [&Bearing Label]^C^C_bearing\n"
              "\n"
              "***TOOLBARS\n"
              "**TB_SURVEY\n"  // the toolbar goes first in the toolbar section
              "ID_TbSurvey  [_Toolbar(\"Survey\", _Top, _Show, 0, 1, 1)]\n"
              "ID_TbStation [_Button(\"Station\", \"ICON_16_STATION\", \"ICON_24_STATION\")]^C^C_station\n"
              "ID_TbBearing [_Button(\"Bearing\", \"ICON_16_BEARING\", \"ICON_24_BEARING\")]^C^C_bearing\n"
              "\n"
              "**TB_DRAW\n"
              "ID_TbDraw    [_Toolbar(\"Draw\", _Left, _Show, 0, 0, 1)]\n"
              "ID_TbLine    [_Button(\"Line\", \"ICON_16_LINE\", \"ICON_24_LINE\")]^C^C_line\n"
              "ID_TbCircle  [_Button(\"Circle\", \"ICON_16_CIRCLE\", \"ICON_24_CIRCLE\")]^C^C_circle\n"
              "\n"
              "***HELPSTRINGS\n"
              "ID_New       [Creates a new drawing file:  NEW]\n");
    // After a successful save, closing asks nothing.
    EXPECT_TRUE(session.queryClose());
}

}  // namespace
}  // namespace Halyard
