// The main window's project and run commands through scripted message boxes and file dialogs.
#include "migrate/tallyrun/forms/tr_main_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrate/platform/file_attrs.h"
#include "migrate/tallyrun/forms/testing/tr_forms_fixture.h"
#include "migrate/tallyrun/forms/tr_recent_files.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_registry.h"
#include "migrate/tallyrun/tr_run_state.h"

namespace tallyrun {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// runState() is shared by every test. TearDown clears its running and justStarted flags, which
// some tests set or clear, so the next test never starts mid-run.
class MainCommands : public testing::FormsTest {
  protected:
    void TearDown() override {
        runState().running = false;
        runState().justStarted = false;
        FormsTest::TearDown();
    }
    // Uses at(), so asking for a missing row throws instead of reading past the list.
    std::string statusOf(int row) const { return commands.list().rows().at(row)[kDwgStatus]; }

    testing::RecordingMainView view;
    testing::RecordingLauncher launcher;
    // The script path of a new project is built from the program folder passed here
    // ("/opt/korvel/Script3.scr" below).
    trMainCommands commands{view, "/opt/korvel/", launcher};
};

TEST_F(MainCommands, NewProjectTakesTheNextFreeNumberInTheCurrentFolder) {
    file("Project1.scp", "");
    file("Project2.scp", "");
    commands.Form_Load({}, "/opt/korvel/tallyrun");
    EXPECT_EQ(commands.project().ProjectName(), folder + "Project3.scp");
    EXPECT_EQ(commands.project().ScriptFile(), "/opt/korvel/Script3.scr");
    EXPECT_EQ(commands.project().ScrLogFile(), folder + "Project3.log");
    EXPECT_EQ(commands.caption(), "Tallyrun - [" + folder + "Project3.scp]");
    EXPECT_FALSE(commands.ProjNamed());
    // The next new project counts on from the number that ends the current name.
    file("Project5.scp", "");
    // Counting continues from the current name's 3: Project4 is free. The next step tries 5, finds
    // Project5.scp, and takes 6.
    EXPECT_TRUE(commands.ui_new_project());
    EXPECT_EQ(commands.project().ProjectName(), folder + "Project4.scp");
    EXPECT_TRUE(commands.ui_new_project());
    EXPECT_EQ(commands.project().ProjectName(), folder + "Project6.scp");
}

// Form_Load maps the .scp extension to Tallyrun.Project and stores an open command that quotes
// both the program path and %1.
TEST_F(MainCommands, StartUpRegistersTheProjectFileTypeForTheRunnerOnly) {
    const std::string program = file("bin/tallyrun", "");
    commands.Form_Load({}, program);
    EXPECT_EQ(qzt_RegistryRead("HKEY_CLASSES_ROOT\\.scp", "", ""), "Tallyrun.Project");
    EXPECT_EQ(qzt_RegistryRead("HKEY_CLASSES_ROOT\\Tallyrun.Project\\shell\\open\\command", "", ""),
              "\"" + program + "\" \"%1\"");
}

// Opening writes a lock file beside the project and loads each row's status. The script path comes
// from the project file, and the project is put at the head of the recent list.
TEST_F(MainCommands, OpenShowsTheProjectHoldsItAndListsItFirstAmongRecentFiles) {
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}, {"b.dwg", "Done"}});
    file("a.dwg");
    file("b.dwg");
    ASSERT_TRUE(commands.ui_open_project(plan, false));
    EXPECT_TRUE(commands.ProjNamed());
    EXPECT_FALSE(commands.ProjModified());
    EXPECT_TRUE(commands.projectHeld());
    EXPECT_TRUE(platform::fileExists(trLockFilePath(plan)));
    ASSERT_EQ(commands.list().count(), 2);
    EXPECT_EQ(statusOf(1), "Done");
    EXPECT_EQ(commands.scriptText(), folder + "s.scr");
    EXPECT_THAT(commands.recentFiles(), ElementsAre(plan));

    // Closing deletes the lock file again.
    commands.close_project();
    EXPECT_FALSE(platform::fileExists(trLockFilePath(plan)));
}

// Neither a missing file nor one without sections replaces the current project. Neither leaves a
// lock file or enters the recent list, and each failure shows one message.
TEST_F(MainCommands, OpenFailuresLeaveTheProjectAsItWas) {
    commands.Form_Load({}, "x");
    const std::string before = commands.project().ProjectName();
    EXPECT_FALSE(commands.ui_open_project(folder + "none.scp", false));
    const std::string damaged = file("Damaged.scp", "no sections here\r\n");
    EXPECT_FALSE(commands.ui_open_project(damaged, false));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Open error - Could not find file: " + folder + "none.scp");
    EXPECT_THAT(ui.messages()[1].text, HasSubstr("Problem reading the general settings section"));
    EXPECT_EQ(commands.project().ProjectName(), before);
    EXPECT_FALSE(platform::fileExists(trLockFilePath(damaged)));
    EXPECT_TRUE(commands.recentFiles().empty());
}

// With an empty path, an open dialog is shown. An empty queued choice stands for Cancel, and
// nothing opens.
TEST_F(MainCommands, OpenAsksForAFileAndCancelOpensNothing) {
    commands.Form_Load({}, "x");
    ui.queueOpenFiles({});
    EXPECT_FALSE(commands.ui_open_project("", false));
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].kind, "open");
}

// A second lock state plays the other runner holding the file. Answering No refuses the open, and
// the current project is kept.
TEST_F(MainCommands, AProjectHeldByAnotherRunnerOpensReadOnlyOnlyWhenTheUserSaysSo) {
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}});
    ProjectLockState other;
    ASSERT_TRUE(ProjectFileOpenSub(plan, other));

    ui.queueAnswer(platform::IDNO);
    EXPECT_FALSE(commands.ui_open_project(plan, false));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_THAT(ui.messages()[0].text, HasSubstr("Unable to gain write access to project file: " + plan));
    EXPECT_THAT(ui.messages()[0].text, HasSubstr("Would you like to open this file in read-only mode?"));
    EXPECT_NE(commands.project().ProjectName(), plan);

    // Yes opens the project read-only without taking the lock, and the caption gains a read-only
    // suffix.
    ui.queueAnswer(platform::IDYES);
    ASSERT_TRUE(commands.ui_open_project(plan, false));
    EXPECT_TRUE(commands.Proj_ReadOnly());
    EXPECT_FALSE(commands.projectHeld());
    EXPECT_EQ(commands.caption(), "Tallyrun - [" + plan + "] - (read-only)");

    // Saving it under its own name is refused and the name asked again; cancelling ends the save.
    ui.queueSaveFile(plan);
    ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(commands.ui_save_project());
    EXPECT_EQ(ui.messages().back().text,
              "Unable to save to specified name because the file was opened in read-only mode.");
    // Releases the other holder so later tests find the file free.
    ProjectFileClose(other);
}

// Three names are queued in order. The directory is created before the save runs, so the first
// name is refused as a directory and the second because its path does not exist; the third is
// accepted.
TEST_F(MainCommands, SaveOfAnUntitledProjectAsksForANameAndHoldsTheNewFile) {
    file("a.dwg");
    commands.Form_Load({}, "x");
    commands.setScriptText(folder + "s");
    commands.list().add({"a.dwg", folder, ""});
    ui.queueSaveFile(folder + "dir");  // a folder
    ui.queueSaveFile(folder + "no/such/Plan.scp");
    ui.queueSaveFile(folder + "Plan.scp");
    std::filesystem::create_directory(folder + "dir");
    ASSERT_TRUE(commands.ui_save_project());
    EXPECT_THAT(messageTexts(), ElementsAre("Invalid file name. Directory not allowed.",
                                            "Invalid path: " + folder + "no/such/Plan.scp"));
    EXPECT_TRUE(commands.ProjNamed());
    EXPECT_FALSE(commands.ProjModified());
    EXPECT_TRUE(commands.projectHeld());
    // Saving appends the default ".scr" to a script name that lacks it.
    EXPECT_EQ(commands.scriptText(), folder + "s.scr");
    // Each row is written as name, tab, folder, tab, status, CRLF; the status here is empty.
    EXPECT_THAT(testing::readFile(folder + "Plan.scp"), HasSubstr("a.dwg\t" + folder + "\t\r\n"));
    EXPECT_THAT(commands.recentFiles(), ElementsAre(folder + "Plan.scp"));

    // Save As to another name releases the first file.
    ui.queueSaveFile(folder + "Copy.scp");
    // Save As moves the lock from the old file to the new one, and puts the new name first among
    // the recent files.
    ASSERT_TRUE(commands.ui_save_as());
    EXPECT_FALSE(platform::fileExists(trLockFilePath(folder + "Plan.scp")));
    EXPECT_TRUE(platform::fileExists(trLockFilePath(folder + "Copy.scp")));
    EXPECT_THAT(commands.recentFiles(), ElementsAre(folder + "Copy.scp", folder + "Plan.scp"));
}

// The check collects every problem into one message, each on its own line after a heading. It
// writes no file and leaves the project marked modified.
TEST_F(MainCommands, SaveThatFailsTheCheckTellsEveryProblemAndWritesNothing) {
    commands.Form_Load({}, "x");
    commands.setScriptText(folder + "missing.scr");
    EXPECT_FALSE(commands.ui_save_project());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Unable to save the project file:");
    EXPECT_EQ(ui.messages()[0].text,
              "Tallyrun detected the following problem(s) with the project: \n"
              "Cannot find scriptfile: " +
                  folder + "missing.scr\nDrawing list is empty.");
    EXPECT_TRUE(commands.ProjModified());
    EXPECT_FALSE(platform::fileExists(commands.project().ProjectName()));
}

// a.dwg is never created, so the save shows a warning naming the missing path, yet still returns
// true.
TEST_F(MainCommands, SaveWarnsOfMissingDrawingsAndGoesOn) {
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}});
    ASSERT_TRUE(commands.ui_open_project(plan, false));
    ASSERT_TRUE(commands.ui_save_project());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_THAT(ui.messages()[0].text, ::testing::StartsWith("Warning: "));
    EXPECT_THAT(ui.messages()[0].text, HasSubstr(folder + "a.dwg"));
}

// The target is locked by another holder, so taking it over is refused and a new name is asked.
// Cancelling that second question ends the Save As: the target's bytes are unchanged, and the
// project keeps its name and its own lock.
TEST_F(MainCommands, SaveAsOverAFileThatCannotBeTakenOverAsksAgainAndKeepsBothFiles) {
    file("a.dwg");
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}});
    const std::string other = projectFile("Other.scp", {{"b.dwg", ""}});
    const std::string before = testing::readFile(other);
    ASSERT_TRUE(commands.ui_open_project(plan, false));
    ProjectLockState holder;
    ASSERT_TRUE(ProjectFileOpenSub(other, holder));  // another runner holds it
    commands.list().add({"a.dwg", folder + "sub/", ""});
    file("sub/a.dwg");
    ui.queueSaveFile(other);
    ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(commands.ui_save_as());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_THAT(ui.messages()[0].text, HasSubstr("Unable to gain write access to project file: " + other));
    EXPECT_EQ(ui.questions().size(), 3u);  // asked again after the refusal
    EXPECT_EQ(testing::readFile(other), before);
    EXPECT_EQ(commands.project().ProjectName(), plan);
    EXPECT_TRUE(commands.ProjNamed());
    EXPECT_TRUE(commands.projectHeld());
    ProjectFileClose(holder);
}

// Changing the script text marks the project modified, so close asks. Cancel keeps the project,
// while No closes it without saving.
TEST_F(MainCommands, CloseAsksToSaveChanges) {
    commands.Form_Load({}, "x");
    commands.setScriptText("other");
    ui.queueAnswer(platform::IDCANCEL);
    EXPECT_FALSE(commands.ui_close_project());
    EXPECT_EQ(ui.messages()[0].text, "Save changes to " + commands.project().ProjectName() + "?");
    EXPECT_EQ(ui.messages()[0].flags & 0xF, platform::MB_YESNOCANCEL);
    ui.queueAnswer(platform::IDNO);
    EXPECT_TRUE(commands.ui_close_project());
    // Exit cancelled keeps the window; Exit answered No unloads.
    ui.queueAnswer(platform::IDCANCEL);
    // Exit asks the same question. Only when it goes ahead does the view get an unload call.
    EXPECT_FALSE(commands.ui_exit_project());
    EXPECT_EQ(view.unloads, 0);
    ui.queueAnswer(platform::IDNO);
    EXPECT_TRUE(commands.ui_exit_project());
    EXPECT_EQ(view.unloads, 1);
}

// Five projects are opened in turn. The list keeps the four latest, newest first, so P1 drops out.
TEST_F(MainCommands, RecentListKeepsFourMostRecentFirstWithoutDuplicates) {
    std::vector<std::string> plans;
    for (int i = 1; i <= 5; ++i)
        plans.push_back(projectFile("P" + std::to_string(i) + ".scp", {{"a.dwg", ""}}));
    for (const std::string& plan : plans) ASSERT_TRUE(commands.ui_open_project(plan, false));
    EXPECT_THAT(commands.recentFiles(), ElementsAre(plans[4], plans[3], plans[2], plans[1]));
    // The index is 1-based: entry 3 is P3, and reopening it moves it to the front without a
    // duplicate.
    ASSERT_TRUE(commands.openRecent(3));  // P3
    EXPECT_THAT(commands.recentFiles(), ElementsAre(plans[2], plans[4], plans[3], plans[1]));
    // The stored recent list matches the one held by the commands.
    EXPECT_THAT(trRecentFiles(), ElementsAre(plans[2], plans[4], plans[3], plans[1]));
    // The menu caption puts an ampersand before the entry's number.
    EXPECT_EQ(trRecentMenuCaption(2, plans[4]), "&2 " + plans[4]);
}

// An untitled project must be saved before a run. No leaves the view with no run and the form
// enabled.
TEST_F(MainCommands, RunOnAnUnsavedProjectAsksToSaveAndNoDoesNotRun) {
    file("a.dwg");
    commands.Form_Load({}, "x");
    commands.setScriptText(folder + "s.scr");
    commands.list().add({"a.dwg", folder, ""});
    ui.queueAnswer(platform::IDNO);
    EXPECT_FALSE(commands.ui_Run_project());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              "A Script Project must be saved to disk before it can be run.\nDo you want to save it now?");
    EXPECT_TRUE(view.runs.empty());
    EXPECT_TRUE(view.formEnabled);

    // Yes saves under the queued name and starts the run on it. The project then becomes read-only
    // and its lock is released while the run goes on.
    ui.queueAnswer(platform::IDYES);
    ui.queueSaveFile(folder + "Plan.scp");
    ASSERT_TRUE(commands.ui_Run_project());
    EXPECT_THAT(view.runs, ElementsAre(folder + "Plan.scp"));
    EXPECT_TRUE(commands.Proj_ReadOnly());
    EXPECT_FALSE(commands.projectHeld());  // released for the run
    EXPECT_TRUE(view.formEnabled);
}

// Every row is Done, so the run is refused with a message that carries the Help button flag.
TEST_F(MainCommands, RunOfACompleteProjectSaysNothingIsLeft) {
    file("a.dwg");
    ASSERT_TRUE(commands.ui_open_project(projectFile("Plan.scp", {{"a.dwg", "Done"}}), false));
    EXPECT_FALSE(commands.ui_Run_project());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Unable to run project:");
    EXPECT_THAT(ui.messages()[0].text, ::testing::StartsWith("The project status is complete"));
    EXPECT_TRUE(ui.messages()[0].flags & platform::MB_HELP);

    // Once every row is removed, a different message explains that the list is empty.
    commands.list().selectAll(true);
    commands.list().removeSelected();
    EXPECT_FALSE(commands.ui_Run_project());
    EXPECT_EQ(ui.messages()[1].text,
              "The project drawing list is empty.\nClick help for details on how to add files to the drawing "
              "list.");
    EXPECT_TRUE(view.runs.empty());
}

// Only a.dwg exists. The missing paths are shown as one text, each path ending in a newline. With
// this choice the run does not start, and the list and the modified flag are unchanged.
TEST_F(MainCommands, MissingDrawingsBeforeARunAreResolvedOrTheRunDoesNotStart) {
    file("a.dwg");
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}, {"gone.dwg", ""}, {"b.dwg", ""}});
    ASSERT_TRUE(commands.ui_open_project(plan, false));
    view.lostChoice = {false, true};
    EXPECT_FALSE(commands.ui_Run_project());
    EXPECT_THAT(view.lostShown, ElementsAre(folder + "gone.dwg\n" + folder + "b.dwg\n"));
    EXPECT_EQ(commands.list().count(), 3);
    EXPECT_FALSE(commands.ProjModified());

    // With Skip, the missing rows stay in the list marked "Skip", and the project is saved before
    // the run as the written file shows.
    view.lostChoice = {true, false};  // Skip: the rows stay, marked
    ui.queueAnswer(platform::IDYES);  // save before the run
    ASSERT_TRUE(commands.ui_Run_project());
    EXPECT_THAT(testing::readFile(plan), HasSubstr("gone.dwg\t" + folder + "\tSkip\r\n"));
    EXPECT_THAT(testing::readFile(plan), HasSubstr("b.dwg\t" + folder + "\tSkip\r\n"));
    EXPECT_THAT(testing::readFile(plan), HasSubstr("a.dwg\t" + folder + "\t\r\n"));
}

// AfterRun is the activation hook. While runState().running is set it does nothing, so the run is
// still in progress.
TEST_F(MainCommands, AfterTheRunTheProjectIsReopenedAndTheCompletionReportOffersTheLog) {
    file("a.dwg");
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}}, true);
    ASSERT_TRUE(commands.ui_open_project(plan, false));
    ASSERT_TRUE(commands.ui_Run_project());
    installTextEditor();
    // While the run goes on, activation does nothing.
    commands.AfterRun();
    EXPECT_TRUE(commands.runInProgress());
    // The run: the drawing is done and the log written.
    ProjectDwgStatusSet(plan, folder + "a.dwg", "Done", 2);
    file("Plan.log", "log\n");
    runState().running = false;
    ui.queueAnswer(platform::IDYES);
    // Now AfterRun reopens the project writable and holds it again, reloading the new status from
    // disk. Yes in the completion report starts a program whose last argument is the log path.
    commands.AfterRun();
    EXPECT_FALSE(commands.runInProgress());
    EXPECT_FALSE(commands.Proj_ReadOnly());
    EXPECT_TRUE(commands.projectHeld());
    EXPECT_EQ(statusOf(0), "Done");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Tallyrun - Project completed.");
    EXPECT_EQ(
        ui.messages()[0].text,
        "The project run has completed.\nYou can review the 'status' column of each drawing for summary "
        "info.\n\n There is also a log file that contains detailed information about the project run.\n"
        "       Do you wish to view the log file now?");
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].back(), folder + "Plan.log");
}

// "/run" with a project only requests a run at Form_Load. The first activation starts it, and the
// activation after the run ends unloads the window without any message.
TEST_F(MainCommands, RunOnTheCommandLineStartsAtTheFirstActivationAndEndsTheProgram) {
    file("a.dwg");
    const std::string plan = projectFile("Plan.scp", {{"a.dwg", ""}});
    commands.Form_Load({"/run", plan}, "x");
    EXPECT_EQ(commands.autoRun(), trAutoRun::Requested);
    commands.AfterRun();
    EXPECT_EQ(commands.autoRun(), trAutoRun::Started);
    ASSERT_THAT(view.runs, ElementsAre(plan));
    runState().running = false;
    commands.AfterRun();
    EXPECT_EQ(view.unloads, 1);
    EXPECT_TRUE(ui.messages().empty());
}

// The switch is matched case-insensitively. Because the project cannot be opened, no run is
// requested and a new untitled Project1 is left, with only the open error shown.
TEST_F(MainCommands, RunOnTheCommandLineWithAProjectThatCannotBeOpenedLeavesANewProject) {
    commands.Form_Load({"/RUN", folder + "none.scp"}, "x");
    EXPECT_EQ(commands.autoRun(), trAutoRun::None);
    EXPECT_EQ(commands.project().ProjectName(), folder + "Project1.scp");
    EXPECT_FALSE(commands.ProjNamed());
    commands.AfterRun();
    EXPECT_TRUE(view.runs.empty());
    EXPECT_EQ(messageTexts().size(), 1u);
}

// Each list command asks first. No leaves the rows and the modified flag untouched, while Yes
// applies the change and marks the project modified. false resets the status to empty, and true
// sets "Skip".
TEST_F(MainCommands, ListCommandsAskFirstAndMarkTheProjectModified) {
    for (const char* n : {"a.dwg", "b.dwg", "c.dwg"}) file(n);
    ASSERT_TRUE(commands.ui_open_project(
        projectFile("Plan.scp", {{"a.dwg", "Done"}, {"b.dwg", ""}, {"c.dwg", ""}}), false));
    trDwgListModel& list = commands.list();
    list.select(0, true);
    ui.queueAnswer(platform::IDNO);
    commands.setSelectedStatus(false);
    EXPECT_EQ(statusOf(0), "Done");
    EXPECT_FALSE(commands.ProjModified());
    ui.queueAnswer(platform::IDYES);
    commands.setSelectedStatus(false);
    EXPECT_EQ(statusOf(0), "");
    EXPECT_TRUE(commands.ProjModified());
    ui.queueAnswer(platform::IDYES);
    commands.setSelectedStatus(true);
    EXPECT_EQ(statusOf(0), "Skip");
    ui.queueAnswer(platform::IDYES);
    // Drop index 3 is past the last row, so a.dwg moves to the end.
    commands.moveSelected(3);  // a to the end
    EXPECT_EQ(commands.list().rows()[2][kDwgName], "a.dwg");
    ui.queueAnswer(platform::IDYES);
    commands.removeSelected();
    EXPECT_EQ(commands.list().count(), 2);
    EXPECT_THAT(
        messageTexts(),
        ElementsAre("Are you sure you want to reset the selected drawings?",
                    "Are you sure you want to reset the selected drawings?",
                    "Are you sure you want to skip processing the selected drawings?",
                    "Are you sure you want move the selected drawings to a new location within the project "
                    "drawing list?",
                    "Really want to remove the selected file(s) from the project list?"));
}

// Properties of an existing drawing go to the view. A missing one gives "Cannot find file" with
// its full path instead.
TEST_F(MainCommands, PropertiesAndFindFiles) {
    file("a.dwg");
    ASSERT_TRUE(commands.ui_open_project(projectFile("Plan.scp", {{"a.dwg", ""}, {"gone.dwg", ""}}), false));
    commands.list().select(0, true);
    commands.ui_properties(commands.list());
    EXPECT_THAT(view.properties, ElementsAre(folder + "a.dwg"));
    commands.list().select(0, false);
    commands.list().select(1, true);
    commands.ui_properties(commands.list());
    EXPECT_THAT(messageTexts(), ElementsAre("Cannot find file: " + folder + "gone.dwg"));

    ::setenv("PATH", folder.c_str(), 1);  // no search tool installed
    commands.ui_findfiles();
    EXPECT_THAT(messageTexts().back(), HasSubstr("No file search tool is installed"));
    file("catfish", "#!/bin/sh\n");
    ::chmod((folder + "catfish").c_str(), 0755);
    // A second call while the tool runs raises its window (id 1000) instead of starting another.
    // The path argument drops folder's trailing slash.
    commands.ui_findfiles();
    commands.ui_findfiles();  // still running: raised, not started again
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_THAT(launcher.started[0], ElementsAre("catfish", "--path=" + folder.substr(0, folder.size() - 1)));
    EXPECT_THAT(launcher.raised, ElementsAre(1000));
    // Exiting closes the programs the commands started.
    EXPECT_TRUE(commands.ui_exit_project());
    EXPECT_THAT(launcher.closed, ElementsAre(1000));
}

// Both drawings are deleted while the dialog is open. Properties on either side then report the
// missing file, exactly as on the main list, and nothing reaches the view.
TEST_F(MainCommands, PropertiesInTheAddDialogTellOfADeletedDrawingLikeTheMainList) {
    for (const char* n : {"a.dwg", "b.dwg"}) file(n);
    ASSERT_TRUE(commands.ui_open_project(projectFile("Plan.scp", {{"a.dwg", ""}}), false));
    view.addDrawings = [&](trDwgListDialog& dialog) {
        std::filesystem::remove(folder + "a.dwg");
        std::filesystem::remove(folder + "b.dwg");
        const auto selectOnly = [](trDwgListModel& list, const std::string& name) {
            list.selectAll(false);
            for (int i = 0; i < list.count(); ++i)
                if (list.rows()[i][kDwgName] == name) list.select(i, true);
            ASSERT_EQ(list.selectedCount(), 1) << name;
        };
        selectOnly(dialog.right, "a.dwg");
        commands.ui_properties(dialog.right);
        selectOnly(dialog.left, "b.dwg");
        commands.ui_properties(dialog.left);
        return false;
    };
    commands.ui_AddRemove_dwgs();
    EXPECT_THAT(messageTexts(), ElementsAre("Cannot find file: " + folder + "a.dwg",
                                            "Cannot find file: " + folder + "b.dwg"));
    EXPECT_TRUE(view.properties.empty());
}

// A false return from the dialog stands for Cancel: its working copy is dropped, and the list and
// modified flag stay as they were.
TEST_F(MainCommands, CancelInTheAddDialogLeavesTheListAndOkTakesTheWorkingCopy) {
    for (const char* n : {"a.dwg", "b.dwg", "c.DXF", "notes.txt"}) file(n);
    ASSERT_TRUE(commands.ui_open_project(projectFile("Plan.scp", {{"a.dwg", ""}}), false));
    view.addDrawings = [](trDwgListDialog& dialog) {
        dialog.left.selectAll(true);
        dialog.addSelected();
        return false;
    };
    commands.ui_AddRemove_dwgs();
    EXPECT_EQ(commands.list().count(), 1);
    EXPECT_FALSE(commands.ProjModified());

    // On a second opening the dialog starts from the project's list again. Only b.dwg and c.DXF
    // are new, and OK copies the working list into the project.
    view.addDrawings = [](trDwgListDialog& dialog) {
        EXPECT_EQ(dialog.right.count(), 1);  // the dialog's copy matches the project again
        dialog.left.selectAll(true);
        EXPECT_EQ(dialog.addSelected(), 2);
        return true;
    };
    commands.ui_AddRemove_dwgs();
    EXPECT_EQ(commands.list().count(), 3);
    EXPECT_TRUE(commands.ProjModified());
}

// Cancel discards the edited values, and the timeout stays at its default of 45. OK with nothing
// changed does not mark the project modified.
TEST_F(MainCommands, OptionsCancelLeavesTheProjectAndOkWritesTheChangedValues) {
    commands.Form_Load({}, "x");
    view.options = [](trOptionsValues& values) {
        values.timeOut = "99";
        return false;
    };
    commands.ui_Options();
    EXPECT_FALSE(commands.ProjModified());
    EXPECT_EQ(commands.project().TimeOut(), 45);
    view.options = [](trOptionsValues&) { return true; };  // OK without a change
    commands.ui_Options();
    EXPECT_FALSE(commands.ProjModified());
    // Changed values are written on OK. The log name "run" gains the ".log" extension.
    view.options = [](trOptionsValues& values) {
        values.timeOut = "99";
        values.log = "run";
        return true;
    };
    commands.ui_Options();
    EXPECT_TRUE(commands.ProjModified());
    EXPECT_EQ(commands.project().TimeOut(), 99);
    EXPECT_EQ(commands.project().ScrLogFile(), "run.log");
}

TEST_F(MainCommands, ScriptBoxKeepsTheDefaultExtensionAndBrowseChecksTheChoice) {
    commands.Form_Load({}, "x");
    // Formatting trims the surrounding spaces and appends ".scr".
    commands.setScriptText(" plan ");
    commands.scrFormatName();
    EXPECT_EQ(commands.scriptText(), "plan.scr");
    std::filesystem::create_directory(folder + "dir.scr");
    // Browse refuses a directory, even one named like a script, and asks again until a file is
    // chosen.
    ui.queueOpenFiles({folder + "dir.scr"});
    ui.queueOpenFiles({folder + "s.scr"});
    commands.scriptBrowse();
    EXPECT_THAT(messageTexts(), ElementsAre("Invalid file name. Directory not allowed."));
    EXPECT_EQ(commands.scriptText(), folder + "s.scr");
    installTextEditor();
    // The first edit starts the editor with "--new" and the script path. A second edit while it
    // runs only raises its window.
    commands.scriptEdit();
    commands.scriptEdit();  // the editor still runs: raised
    EXPECT_THAT(launcher.started, ElementsAre(ElementsAre("edit-prog", "--new", folder + "s.scr")));
    EXPECT_THAT(launcher.raised, ElementsAre(1000));
}

}  // namespace
}  // namespace tallyrun
