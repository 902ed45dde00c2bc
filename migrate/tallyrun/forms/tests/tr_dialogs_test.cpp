// The small dialogs' logic: project settings, the host's start folder, the status window, lost drawings and
// the main window's placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrate/platform/file_attrs.h"
#include "migrate/tallyrun/forms/testing/tr_forms_fixture.h"
#include "migrate/tallyrun/forms/tr_lost_drawings.h"
#include "migrate/tallyrun/forms/tr_options.h"
#include "migrate/tallyrun/forms/tr_start_folder_dialog.h"
#include "migrate/tallyrun/forms/tr_status_ticker.h"
#include "migrate/tallyrun/forms/tr_window_placement.h"
#include "migrate/tallyrun/tr_registry.h"
#include "migrate/tallyrun/tr_start_folder.h"

namespace tallyrun {
namespace {

using ::testing::ElementsAre;

// No additions are made to FormsTest: the tests use its folder, its registry and the message boxes
// it records.
class Dialogs : public testing::FormsTest {};

// The accepted range is 20 up to 2147483646, with surrounding spaces trimmed; 2147483647 is
// refused as too large, a negative number is reported as below 20, and an empty text is reported
// as not numeric. The message texts are kept as shown.
TEST_F(Dialogs, TimeOutMustBeANumberOfAtLeastTwentyAndBelowTheLargest) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"19", "Timeout value cannot be less than than 20 seconds."},
        {"20", ""},
        {" 45 ", ""},
        {"abc", "Timeout value must be numeric."},
        {"", "Timeout value must be numeric."},
        {"2147483646", ""},
        {"2147483647", "Timeout is too large."},
        {"-30", "Timeout value cannot be less than than 20 seconds."},
    };
    for (const auto& [text, message] : cases) {
        // The recorded boxes are cleared so that each case sees only its own box, at most one.
        ui.clearQuestions();
        EXPECT_EQ(timeoutvalid(text), message.empty()) << text;
        EXPECT_EQ(messageTexts(),
                  message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message})
            << text;
    }
}

// The first call, with logging off, accepts a missing log folder and shows nothing; the single
// message comes from the call with logging on.
TEST_F(Dialogs, OptionsOkChecksTheLogNameOnlyWhenTheLogIsOn) {
    trOptionsValues values{"30", false, "no/such/run", false};
    EXPECT_TRUE(trOptionsOk(values));
    values.logOn = true;
    EXPECT_FALSE(trOptionsOk(values));
    values.log = folder + "run";
    EXPECT_TRUE(trOptionsOk(values));
    // The ".log" extension is added to the stored name when it is missing.
    EXPECT_EQ(values.log, folder + "run.log");
    EXPECT_THAT(messageTexts(),
                ElementsAre("Path not found for log file specified in project settings: no/such/run.log"));
}

// An empty or blank log name falls back to the project's name with ".log" (Plan.scp gives
// Plan.log), which is missing at first; the project folder given as a log name is refused. Only
// the third call starts the editor.
TEST_F(Dialogs, ViewingTheLogNeedsAnExistingFile) {
    testing::RecordingLauncher launcher;
    trFileEditor editor(launcher);
    EXPECT_FALSE(trViewLog("", folder + "Plan.scp", editor));
    EXPECT_FALSE(trViewLog(folder, "", editor));
    installTextEditor();
    file("Plan.log", "");
    EXPECT_TRUE(trViewLog(" ", folder + "Plan.scp", editor));
    EXPECT_THAT(messageTexts(), ElementsAre("Cannot find file: " + folder + "Plan.log",
                                            "Invalid file name. Directory not allowed."));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].back(), folder + "Plan.log");
}

// Answering No neither creates the file nor starts anything; Yes creates it and starts the editor
// as pid 1000, because nextPid starts there.
TEST_F(Dialogs, FileEditOffersToCreateAMissingFile) {
    testing::RecordingLauncher launcher;
    trFileEditor editor(launcher);
    installTextEditor();
    ui.queueAnswer(platform::IDNO);
    EXPECT_FALSE(editor.FileEdit(folder + "new.scr"));
    EXPECT_FALSE(platform::fileExists(folder + "new.scr"));
    ui.queueAnswer(platform::IDYES);
    EXPECT_TRUE(editor.FileEdit(folder + "new.scr"));
    EXPECT_TRUE(platform::fileExists(folder + "new.scr"));
    EXPECT_EQ(ui.messages()[0].text, "Cannot find file: " + folder + "new.scr\nDo you want to create it?");
    // An editor that has ended is started again.
    launcher.ended = 1000;
    EXPECT_TRUE(editor.FileEdit(folder + "new.scr"));
    EXPECT_EQ(launcher.started.size(), 2u);
    EXPECT_TRUE(launcher.raised.empty());
}

// With nothing stored, the mode is 0 and the folder is the test's folder. A file, an empty name
// and a missing folder are each refused with an information box, and no mode is written.
TEST_F(Dialogs, StartFolderChoicesAreCheckedAndStored) {
    EXPECT_EQ(trStartFolderLoad().mode, 0);
    EXPECT_EQ(trStartFolderLoad().startDir, tmp.path());
    const std::string aFile = file("plain.txt");
    EXPECT_FALSE(trStartFolderSave({kStartInChosenFolder, aFile}));
    EXPECT_FALSE(trStartFolderSave({kStartInChosenFolder, ""}));
    EXPECT_FALSE(trStartFolderSave({kStartInChosenFolder, folder + "none"}));
    EXPECT_THAT(messageTexts(), ElementsAre("'" + aFile + "' is not a folder.",
                                            "Folder not found: ", "Folder not found: " + folder + "none"));
    // The mask 0xF0 keeps only the icon bits of the box flags.
    EXPECT_EQ(ui.messages()[0].flags & 0xF0, platform::MB_ICONINFORMATION);
    EXPECT_EQ(qzt_RegistryRead(kTallyrunKey, kVexaStartDirMode, ""), "");

    // Writing "start/x" creates the folder "start".
    file("start/x");
    ASSERT_TRUE(trStartFolderSave({kStartInChosenFolder, folder + "start"}));
    EXPECT_EQ(qzt_RegistryRead(kTallyrunKey, kVexaStartDir, ""), folder + "start");
    EXPECT_EQ(trStartFolderLoad().mode, kStartInChosenFolder);
    // Saving the drawing-folder mode keeps the folder stored earlier; "ignored" is not written.
    ASSERT_TRUE(trStartFolderSave({kStartInDrawingFolder, "ignored"}));
    EXPECT_EQ(trStartFolderLoad().mode, kStartInDrawingFolder);
    EXPECT_EQ(trStartFolderLoad().startDir, folder + "start");
    EXPECT_EQ(trVexaStartFolder(folder + "start/x.dwg"), folder + "start");
}

// Traced here: the 39-character path becomes its first 3 characters, "...", and its last 22, 28 in
// all; 25 characters are still kept whole.
TEST(StartFolder, LongFoldersAreShortenedInTheCaption) {
    EXPECT_EQ(trShortFolder("/home/user/drawings"), "/home/user/drawings");
    EXPECT_EQ(trShortFolder("/home/user/projects/2026/drawings/north"), "/ho...ts/2026/drawings/north");
    EXPECT_EQ(trShortFolder(std::string(25, 'x')), std::string(25, 'x'));
}

// tick is false until a status is set and again after cancel. A dot " ." is added on every fourth
// tick.
TEST(StatusTicker, DotsEveryFourthTickAndATextPast400IsCutBack) {
    trStatusTicker status;
    EXPECT_FALSE(status.tick());
    status.statusSet({"Opening project", true});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(status.tick());
    EXPECT_EQ(status.text(), "Opening project");
    status.tick();
    EXPECT_EQ(status.text(), "Opening project .");
    for (int i = 0; i < 4; ++i) status.tick();
    EXPECT_EQ(status.text(), "Opening project . .");

    // 396 x's plus " . ." is 400 characters; the next dot makes 402, and on the following fourth
    // tick that text, now past 400, goes back to the x's with a single " .".
    status.statusSet({std::string(396, 'x') + " . .", false});
    for (int i = 0; i < 4; ++i) status.tick();
    EXPECT_EQ(status.text().size(), 402u);  // 400 at the tick: not yet past
    for (int i = 0; i < 4; ++i) status.tick();
    EXPECT_EQ(status.text(), std::string(396, 'x') + " .");
    status.cancel();
    EXPECT_FALSE(status.tick());
}

// The notfound text lists one full path per line.
TEST_F(Dialogs, LostDrawingsRemovedSkippedOrCancelled) {
    file("a.dwg");
    file("c.dwg");
    const auto makeProject = [&] {
        trProjectClass project;
        project.ArrayToCollection({{"a.dwg", folder, ""},
                                   {"gone.dwg", folder, ""},
                                   {"c.dwg", folder, "Done"},
                                   {"b.dwg", folder, ""}});
        return project;
    };
    const std::string notfound = folder + "gone.dwg\n";
    // Remove: c.dwg disappeared after the check and goes as well.
    trProjectClass project = makeProject();
    std::filesystem::remove(folder + "c.dwg");
    EXPECT_TRUE(ui_ResolveLostDrawings(project, notfound, [](const std::string&) {
        return trLostChoice{true, true};
    }));
    // b.dwg, which was never written, goes too, so Remove drops rows whose file is missing at that
    // moment, not only the listed ones.
    EXPECT_EQ(project.CollectionToArray(), (std::vector<DwgItem>{{"a.dwg", folder, ""}}));

    // With Skip, the callback gets the notfound text unchanged, and only the listed gone.dwg is
    // marked; the missing b.dwg keeps its empty status.
    project = makeProject();
    std::string shown;
    EXPECT_TRUE(ui_ResolveLostDrawings(project, notfound, [&](const std::string& text) {
        shown = text;
        return trLostChoice{true, false};
    }));
    EXPECT_EQ(shown, notfound);
    EXPECT_EQ(project.CollectionToArray(), (std::vector<DwgItem>{{"a.dwg", folder, ""},
                                                                 {"gone.dwg", folder, "Skip"},
                                                                 {"c.dwg", folder, "Done"},
                                                                 {"b.dwg", folder, ""}}));

    // A default trLostChoice cancels: the call returns false and leaves the rows as they were.
    project = makeProject();
    EXPECT_FALSE(
        ui_ResolveLostDrawings(project, notfound, [](const std::string&) { return trLostChoice{}; }));
    EXPECT_EQ(project.CollectionToArray(), makeProject().CollectionToArray());
}

// The "Position" value holds numbers separated by spaces. Three numbers, a non-number, five
// numbers or a zero third value each make the load fail rather than give a placement.
TEST_F(Dialogs, PlacementIsKeptAndABadOneIgnored) {
    EXPECT_FALSE(trLoadPlacement());
    ASSERT_TRUE(trSavePlacement({10, 20, 600, 500, kShowMaximized}));
    EXPECT_EQ(trLoadPlacement(), (trWindowPlacement{10, 20, 600, 500, kShowMaximized}));
    for (const char* bad : {"10 20 600", "10 20 x 500", "1 2 3 4 5", "10 20 0 500"}) {
        qzt_RegistryWrite(kApplicationWindowKey, "Position", bad, kRegString);
        EXPECT_FALSE(trLoadPlacement()) << bad;
    }
}

}  // namespace
}  // namespace tallyrun
