// The run engine end to end against real stand-in hosts: drawings that succeed, a dialog, a crash, a drawing
// that is not opened, stopping, and runs that cannot go on. The engine's decisions are tested against
// scripted hosts in tr_run_decisions_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tests/tr_run_fixture.h"
#include "migrate/tallyrun/tr_host_lookup.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_start_script.h"

namespace tallyrun {
namespace {

using testing::countOf;
using testing::EngineRun;
using testing::scriptByDrawing;
namespace fs = std::filesystem;

TEST_F(EngineRun, DrawingsThatSucceedEndAsDoneWithOneLogBlockEachAndNothingLeft) {
    host.logOn();
    // The tick as designed until the first reset of the watchdog.
    EXPECT_EQ(tick.interval(), 1000);
    EXPECT_FALSE(tick.enabled());
    run(project("-LAYER NEW Walls\n\nSETVAR CLAYER Walls\nSAVE\n", {"A.dwg", "B.dwg", "C.dwg"}));
    EXPECT_EQ(tick.interval(), 250);
    EXPECT_FALSE(tick.enabled());
    // The start-up script: exactly two lines.
    ASSERT_EQ(view.startScripts.size(), 3u);
    EXPECT_EQ(view.startScripts[0], "(load \"" + host.folder() +
                                        "vexa/Support/tallyrun.lsp\")\r\n(qzt-script-run \"" + folder +
                                        "Script.scr\" T)\r\n");
    EXPECT_TRUE(view.ended);
    EXPECT_FALSE(runState().running);
    EXPECT_EQ(statuses(),
              (std::map<std::string, std::string>{{"A.dwg", "done"}, {"B.dwg", "done"}, {"C.dwg", "done"}}));
    EXPECT_EQ(view.hosts.size(), 3u);
    // The script really ran on each drawing.
    EXPECT_NE(testing::readFile(folder + "B.dwg").find("\"Walls\""), std::string::npos);

    const std::string log = runLogText();
    EXPECT_EQ(countOf(log, "[ Status summary ]"), 3);
    for (const char* name : {"A.dwg", "B.dwg", "C.dwg"})
        EXPECT_EQ(countOf(log, "Drawing name: \t" + std::string(name)), 1);
    // Each block holds the events of its drawing and the host's own log of that drawing.
    EXPECT_EQ(countOf(log, "\r\ndone\r\n"), 3);
    EXPECT_EQ(countOf(log, "Command: SETVAR"), 3);

    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) {
        return e.text.starts_with("Last drawing checked out for processing: ");
    }));
    EXPECT_TRUE(ui.messages().empty());
    expectNothingLeft();
}

TEST_F(EngineRun, DismissedDialogIsLoggedAndTheStatusGetsAStar) {
    run(project(scriptByDrawing({{"Ask.dwg", "TESTDIALOG three"}}), {"Ask.dwg"}));
    const auto appeared = std::find_if(events.begin(), events.end(), [](const auto& e) {
        return e.text.starts_with("Dialog appeared - [[ \"");
    });
    ASSERT_NE(appeared, events.end());
    EXPECT_TRUE(appeared->recorded);
    EXPECT_EQ(statuses()["Ask.dwg"], "done*");
    EXPECT_EQ(countOf(runLogText(), "Dialog appeared - [[ \""), 1) << runLogText();
    expectNothingLeft();
}

TEST_F(EngineRun, HostThatCrashesIsReportedAndTheNextDrawingIsTaken) {
    run(project(scriptByDrawing({{"Crash.dwg", "TESTCRASH"}}), {"Crash.dwg", "Next.dwg"}));
    EXPECT_EQ(statuses()["Crash.dwg"], "*error* Vexa disappeared");
    EXPECT_EQ(statuses()["Next.dwg"], "done");
    expectNothingLeft();
}

TEST_F(EngineRun, HostThatOpensAnotherDrawingIsTold) {
    project("-LAYER NEW Walls\n\n", {"Broken.dwg", "Next.dwg"});
    drawing("Broken.dwg", "not a drawing at all\n");
    run(projectPath);
    EXPECT_EQ(statuses()["Broken.dwg"], "*error* - Drawing was not successfully opened.");
    EXPECT_EQ(statuses()["Next.dwg"], "done");
    expectNothingLeft();
}

TEST_F(EngineRun, DrawingWhosePathIsLongerThanTheChannelCarriesIsRecognised) {
    // The host's "open" message carries 255 bytes of the path; the drawing is still the one asked for.
    const std::string deep = "deep/" + std::string(120, 'a') + "/" + std::string(120, 'b') + "/";
    fs::create_directories(folder + deep);
    project("-LAYER NEW Walls\n\nSAVE\n", {"Near.dwg"});
    const std::string far = drawing(deep + "Far.dwg");
    ASSERT_GT(far.size(), 255u);
    std::string text = testing::readFile(projectPath);
    text += "Far.dwg\t" + folder + deep + "\t\r\n";
    host.write("proj/Plan.scp", text);

    run(projectPath);
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"Near.dwg", "done"}, {"Far.dwg", "done"}}));
    EXPECT_NE(testing::readFile(far).find("\"Walls\""), std::string::npos);
    EXPECT_EQ(view.hosts.size(), 2u);
    expectNothingLeft();
}

TEST_F(EngineRun, OnlyTemporaryFilesOfTheRunnersOwnEndedHostsAreDeleted) {
    fs::create_directories(VexaTempFolder());
    // A file nobody holds, from a host of long ago, and one another runner's live host holds open.
    const std::string old = VexaTempFolder() + "old.VX$";
    std::ofstream(old) << "from an earlier host";
    const std::string theirs = VexaTempFolder() + "theirs.VX$";
    const ProcessId other = host.start("TESTTEMPFILE " + theirs + "\nTESTWAIT 600\n");
    ASSERT_TRUE(testing::waitUntil([&] { return fs::exists(theirs); }));
    const std::string mine = VexaTempFolder() + "mine.VX$";

    run(project(scriptByDrawing({{"A.dwg", "TESTTEMPFILE " + mine + " TESTWAIT 1.5"}}), {"A.dwg"}));
    EXPECT_EQ(statuses()["A.dwg"], "done");
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_TRUE(fs::exists(old));
    EXPECT_TRUE(vexaProcessAlive(other));
}

TEST_F(EngineRun, StopWithNoShutsTheHostDownAtOnce) {
    ui.queueAnswer(platform::IDNO);
    run(project(scriptByDrawing({{"A.dwg", "TESTWAIT 600"}}), {"A.dwg", "B.dwg"}), stopOnceWatched());
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(view.hosts.size(), 1u);
    EXPECT_EQ(statuses()["B.dwg"], "");
    expectNothingLeft();
}

/// What a run needs and may find missing at the start of a drawing.
enum class Missing { ProjectFile, UserScript, PlaceForStartScript, RunnableHost };

class RunThatCannotGoOn : public EngineRun, public ::testing::WithParamInterface<Missing> {
  protected:
    /// Takes away what `what` names from the project just written; the message the user is to be told.
    std::string takeAway(Missing what) {
        switch (what) {
            case Missing::ProjectFile:
                fs::remove(projectPath);
                return "Cannot find file: " + projectPath;
            case Missing::UserScript:
                fs::remove(folder + "Script.scr");
                return "Could not find script file: " + folder + "Script.scr";
            case Missing::PlaceForStartScript: {
                fs::create_directories(TmpScrFilename());
                trRunTimings timings = testing::shortRunTimings();
                timings.scriptWriteTimeoutMs = 0;
                useTimings(timings);
                return "Error writting temp script file: " + TmpScrFilename();
            }
            case Missing::RunnableHost:
                replaceHostExecutable("#!/bin/sh\nexit 0\n", false);
                return "*error* Could not create the vexa.exe process.";
        }
        return {};
    }
};

TEST_P(RunThatCannotGoOn, TellsWhyAndEndsWithoutAHost) {
    project("-LAYER NEW Walls\n\n", {"A.dwg", "B.dwg"});
    const std::string message = takeAway(GetParam());
    run(projectPath);
    EXPECT_TRUE(view.ended);
    EXPECT_FALSE(runState().running);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, message);
    EXPECT_TRUE(view.hosts.empty());
    if (GetParam() != Missing::ProjectFile) {
        // The script is looked for before a drawing is taken, and no drawing after the first is taken.
        const auto status = statuses();
        if (GetParam() == Missing::UserScript) {
            EXPECT_EQ(status.at("A.dwg"), "");
        }
        EXPECT_EQ(status.at("B.dwg"), "");
    }
    if (GetParam() == Missing::PlaceForStartScript) fs::remove(TmpScrFilename());
    expectNothingLeft();
}

std::string caseName(const ::testing::TestParamInfo<Missing>& info) {
    static const char* const names[] = {"ProjectFile", "UserScript", "PlaceForStartScript", "RunnableHost"};
    return std::string("Without") + names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EngineRun, RunThatCannotGoOn,
                         ::testing::Values(Missing::ProjectFile, Missing::UserScript,
                                           Missing::PlaceForStartScript, Missing::RunnableHost),
                         caseName);

}  // namespace
}  // namespace tallyrun
