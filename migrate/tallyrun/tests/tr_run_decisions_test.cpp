// The run engine's decisions against scripted hosts on a virtual clock, with the runner's own limits: the
// time-out and what restarts it, dialogs and their dismissal, a host that crashes, quits, opens another
// drawing or never gets ready, stopping, and a project file that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "migrate/tallyrun/tests/tr_run_fixture.h"

namespace tallyrun {
namespace {

using testing::countOf;
using testing::EngineRun;
using testing::FakeHost;
using testing::FakeHostScript;
namespace fs = std::filesystem;

// Moves EngineRun onto scripted fake hosts driven by a virtual clock, so host lifetimes below are
// measured in exact milliseconds and can be bounded tightly.
class ScriptedHostRun : public EngineRun {
  protected:
    ScriptedHostRun() { useScriptedHosts(); }

    /// How long host `i` lived, in milliseconds.
    std::int64_t lifeOf(std::size_t i) const {
        // at() throws for a host that was never started, which fails the test instead of reading
        // past the list.
        const auto& h = fake->started().at(i);
        const std::int64_t end = fake->endTime(h);
        // A negative end time means the host never ended; lifeOf then returns -1, which fails
        // every lower bound the tests apply.
        return end < 0 ? -1 : end - h.startMs;
    }
    /// Every host ended, its channel released, and nothing left on disk.
    void expectEveryHostEnded() const {
        // Beyond each host being dead with its channel released, the shared reader must be closed
        // and no run file may be left on disk.
        for (const auto& h : fake->started()) {
            EXPECT_FALSE(fake->alive(h.pid)) << h.drawing;
            EXPECT_TRUE(h.released) << h.drawing;
        }
        EXPECT_FALSE(fake->readerOpen());
        expectNothingLeft();
    }
};

TEST_F(ScriptedHostRun, SilentHostTimesOutAfterTheProjectsTimeOutAndTheNextDrawingIsTaken) {
    fake->queue(FakeHostScript::silent());
    // The third argument is the project's time-out in seconds; the silent host posts nothing, so
    // only the watchdog ends it.
    run(project("", {"Slow.dwg", "Next.dwg"}, 20));
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"Slow.dwg", "*error* - Timeout reached."},
                                                              {"Next.dwg", "done"}}));
    // Whole seconds rounded to nearest, counted from the moment the watchdog was armed.
    EXPECT_GE(lifeOf(0), 19500);
    EXPECT_LT(lifeOf(0), 20500);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, TimeOutThatIsNotANumberIsFortyFiveSeconds) {
    fake->queue(FakeHostScript::silent());
    project("", {"Slow.dwg"});
    std::string text = testing::readFile(projectPath);
    // "TimeOut=20" is exactly 10 characters, so the whole entry becomes text that is not a number
    // and the engine falls back to 45 seconds.
    text.replace(text.find("TimeOut=20"), 10, "TimeOut=soon");
    host.write("proj/Plan.scp", text);
    run(projectPath);
    EXPECT_EQ(view.fields.trTimeOutInterval, "45");
    EXPECT_GE(lifeOf(0), 44500);
    EXPECT_LT(lifeOf(0), 45500);
}

TEST_F(ScriptedHostRun, EveryMessageRestartsTheTimeOutCount) {
    // The progress message at 15000 ms restarts the 20-second count, so the host ends near 15000 +
    // 20000 = 35000 ms.
    fake->queue(FakeHostScript::silent().post(15000, "progress", "half way"));
    run(project("", {"Slow.dwg"}, 20));
    EXPECT_TRUE(hasEvent("half way"));
    EXPECT_EQ(statuses()["Slow.dwg"], "*error* - Timeout reached.");
    EXPECT_GE(lifeOf(0), 34500);
    EXPECT_LT(lifeOf(0), 35500);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, TimeOutAfterAHostErrorKeepsTheErrorAsStatus) {
    // After "*error*" at 1000 ms the host is still ended by the time-out, at about 1000 + 20000
    // ms, but the status keeps the host's error and no time-out event is raised.
    fake->queue(FakeHostScript::silent().post(1000, "*error*", "boom"));
    run(project("", {"Bad.dwg"}, 20));
    EXPECT_EQ(statuses()["Bad.dwg"], "*error* boom");
    EXPECT_TRUE(hasEvent("Aborting and moving to next available drawing."));
    EXPECT_FALSE(hasEvent("*error* - Timeout reached."));
    EXPECT_GE(lifeOf(0), 20500);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, MessagesAfterDoneInTheSameBatchBelongToNoDrawing) {
    // "done" and a late "*error*" arrive together at 1000 ms; once the drawing is done, the error
    // is neither attached to A nor carried over to B.
    fake->queue(FakeHostScript::doneAfter(1000).post(1000, "*error*", "late"));
    run(project("", {"A.dwg", "B.dwg"}));
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", "done"}, {"B.dwg", "done"}}));
    EXPECT_FALSE(hasEvent("*error* late"));
}

/// A dialog and how many dismissals it takes.
struct DialogCase {
    const char* name;
    // dismissalsToClose is the number of dismissals the fake host needs before its dialog closes.
    int dismissalsToClose;  // never closes when negative
    // The expected number of dismissal attempts the engine makes, which is capped at three.
    int dismissals;         // dismissals the engine tries
    const char* status;     // the status of the drawing, up to the dialog's texts
};

class ScriptedDialog : public ScriptedHostRun, public ::testing::WithParamInterface<DialogCase> {};

// The dialog appears at 1000 ms and the host would post "done" at 8000 ms, so a dismissed dialog
// still lets the drawing finish and earn the star.
TEST_P(ScriptedDialog, IsToldDismissedAtMostThreeTimesAndTheRunGoesOn) {
    const DialogCase& c = GetParam();
    FakeHostScript ask = FakeHostScript::doneAfter(8000);
    ask.dialogAfterMs = 1000;
    ask.dismissalsToClose = c.dismissalsToClose;
    fake->queue(ask);
    run(project("", {"Ask.dwg", "Next.dwg"}));

    const std::string appeared = std::string("Dialog appeared - ") + FakeHost::kDialogTexts;
    const auto told = std::find_if(events.begin(), events.end(),
                                   [&](const auto& e) { return e.text.starts_with(appeared); });
    ASSERT_NE(told, events.end());
    EXPECT_TRUE(told->recorded);
    // However many dismissals are tried, the dialog is written to the run log only once.
    EXPECT_EQ(countOf(runLogText(), appeared), 1);
    EXPECT_EQ(fake->started().at(0).dismissals, c.dismissals);
    EXPECT_EQ(statuses()["Ask.dwg"], c.status);
    EXPECT_EQ(statuses()["Next.dwg"], "done");
    expectEveryHostEnded();
}

// The first two hosts close within three tries, so their drawings end "done*". The third never
// closes, so the engine stops after three tries and the status records the dialog's texts and
// buttons.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ScriptedDialog,
    ::testing::Values(DialogCase{"DismissedAtOnce", 1, 1, "done*"},
                      DialogCase{"DismissedAtTheThirdTry", 3, 3, "done*"},
                      DialogCase{"NeverDismissed", -1, 3,
                                 "*error* Dialog could not be dismissed - [[ \"Vexa - Question\" ]] 'Save "
                                 "changes?' [Yes] [No]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedHostRun, DialogThatStaysEndsItsHostByTermination) {
    FakeHostScript stuck = FakeHostScript::silent();
    stuck.dialogAfterMs = 1000;
    stuck.dismissalsToClose = -1;
    fake->queue(stuck);
    run(project("", {"Stuck.dwg"}));
    EXPECT_TRUE(fake->started().at(0).terminated);
    // Found at a dialog check (every five seconds) and given three attempts of a second each.
    EXPECT_LT(lifeOf(0), 1000 + 5250 + 3 * 1000 + HostTimings{}.ladderLimitMs + 1000);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, HostsOwnDialogIsLeftAlone) {
    FakeHostScript own = FakeHostScript::silent();
    own.dialogAfterMs = 1000;
    own.dismissalsToClose = -1;
    // The host's own dialog is never dismissed or reported, so only the 20-second time-out ends
    // the drawing.
    own.hostOwnDialog = true;
    fake->queue(own);
    run(project("", {"Own.dwg"}, 20));
    EXPECT_EQ(fake->started().at(0).dismissals, 0);
    EXPECT_FALSE(std::any_of(events.begin(), events.end(),
                             [](const auto& e) { return e.text.starts_with("Dialog appeared"); }));
    EXPECT_EQ(statuses()["Own.dwg"], "*error* - Timeout reached.");
}

TEST_F(ScriptedHostRun, HostThatCrashesIsReportedAndTheNextDrawingIsTaken) {
    FakeHostScript crash = FakeHostScript::silent();
    // The host ends at 3000 ms without posting "done", so the engine reports that it disappeared.
    crash.endsAfterMs = 3000;
    fake->queue(crash);
    run(project("", {"Crash.dwg", "Next.dwg"}));
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"Crash.dwg", "*error* Vexa disappeared"},
                                                              {"Next.dwg", "done"}}));
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, HostThatEndsByItselfRightAfterDoneIsDone) {
    // A dialog check at every tick, so that one comes between a host's end and the next reading of what it
    // posted; the ends fall at different moments between two readings.
    trRunTimings timings;
    // A negative interval puts a dialog check on every tick.
    timings.dialogCheckSeconds = -1;
    useScriptedHosts(timings);
    const std::vector<std::string> names = {"A.dwg", "B.dwg", "C.dwg", "D.dwg", "E.dwg"};
    int quitAfterDone = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Host i posts "done" at 600 + 130·i ms and ends 60·i ms later; for example, host 0 ends
        // at 600 ms, the same moment it posts "done", and host 4 posts at 1120 ms and ends at 1360
        // ms.
        FakeHostScript quits = FakeHostScript::doneAfter(600 + 130 * static_cast<int>(i));
        quits.endsAfterMs = quits.posts.back().first + quitAfterDone;
        quitAfterDone += 60;
        fake->queue(quits);
    }
    run(project("", names));
    for (const std::string& name : names) EXPECT_EQ(statuses()[name], "done") << name;
    EXPECT_FALSE(hasEvent("*error* Vexa disappeared"));
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, HostThatOpensAnotherDrawingIsToldAndAnotherNameOfTheSameFileIsNot) {
    const std::string other = drawing("Other.dwg");
    // Hosts take queued scripts in start order, so this first script goes to Wrong.dwg even though
    // it is queued before the project is written.
    fake->queue(FakeHostScript().post(0, "open", other).post(500, "done"));
    project("", {"Wrong.dwg", "Same.dwg"});
    // "./Same.dwg" is another spelling of the requested path; it names the same file, so it is
    // accepted.
    fake->queue(FakeHostScript().post(0, "open", folder + "./Same.dwg").post(500, "done"));
    run(projectPath);
    EXPECT_EQ(statuses(),
              (std::map<std::string, std::string>{
                  {"Wrong.dwg", "*error* - Drawing was not successfully opened."}, {"Same.dwg", "done"}}));
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, PathCutWhereTheChannelCutsItNamesTheDrawingAskedFor) {
    // A host message carries at most 255 bytes of text: a longer path arrives cut there.
    const std::string deep = "deep/" + std::string(120, 'a') + "/" + std::string(120, 'b') + "/";
    fs::create_directories(folder + deep);
    project("", {});
    std::string text = testing::readFile(projectPath);
    for (const char* name : {"Far.dwg", "Other.dwg"}) {
        drawing(deep + name);
        text += std::string(name) + "\t" + folder + deep + "\t\r\n";
    }
    host.write("proj/Plan.scp", text);
    const std::string far = folder + deep + "Far.dwg";
    // This host reports only the first 255 bytes of Far.dwg's path, and that prefix is matched to
    // the drawing asked for.
    fake->queue(FakeHostScript().post(0, "open", far.substr(0, 255)).post(500, "done"));
    // Cut at 255 bytes but not from the path asked for.
    fake->queue(
        FakeHostScript().post(0, "open", (folder + deep + "Z").substr(0, 254) + "Z").post(500, "done"));
    run(projectPath);
    EXPECT_EQ(statuses(),
              (std::map<std::string, std::string>{
                  {"Far.dwg", "done"}, {"Other.dwg", "*error* - Drawing was not successfully opened."}}));
}

TEST_F(ScriptedHostRun, HostThatNeverGetsReadyFailsToStartAfterTwoMinutesAndTheRunGoesOn) {
    FakeHostScript never;
    // A negative ready time means the host never gets ready; as the fallback, the script serves
    // every host that is started.
    never.readyAfterMs = -1;
    fake->setFallback(never);
    run(project("", {"A.dwg", "B.dwg"}));
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", "*error* Vexa Failed to start."},
                                                              {"B.dwg", "*error* Vexa Failed to start."}}));
    ASSERT_EQ(fake->started().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Each host is given two minutes, 120000 ms, before it is counted as failing to start.
        EXPECT_GE(lifeOf(i), 120000);
        EXPECT_LT(lifeOf(i), 121000);
    }
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, HostThatGetsReadySlowlyIsWaitedFor) {
    FakeHostScript slow = FakeHostScript().post(90000, "open").post(91000, "done");
    // Ready at 90 seconds is within the two-minute limit, so the drawing is processed normally.
    slow.readyAfterMs = 90000;
    fake->queue(slow);
    run(project("", {"Slow.dwg"}));
    EXPECT_EQ(statuses()["Slow.dwg"], "done");
}

TEST_F(ScriptedHostRun, HostThatCannotBeStartedEndsTheRun) {
    FakeHostScript fails;
    // A failed start ends the whole run with one message box; no host is recorded, and B is never
    // touched.
    fails.startFails = true;
    fake->queue(fails);
    run(project("", {"A.dwg", "B.dwg"}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "*error* Could not create the vexa.exe process.");
    EXPECT_TRUE(fake->started().empty());
    EXPECT_EQ(statuses()["B.dwg"], "");
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, StopWithYesFinishesTheCurrentDrawingAndTakesNoOther) {
    // Answering Yes to the stop question lets A finish and starts no host for B.
    ui.queueAnswer(platform::IDYES);
    fake->queue(FakeHostScript::doneAfter(3000));
    run(project("", {"A.dwg", "B.dwg"}), stopOnceWatched());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Finish processing current drawing first?");
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", "done"}, {"B.dwg", ""}}));
    EXPECT_EQ(fake->started().size(), 1u);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, StopWithNoShutsTheHostDownAtTheNextTick) {
    // Answering No ends the host within one tick, under 1000 ms, and it is shut down rather than
    // terminated.
    ui.queueAnswer(platform::IDNO);
    fake->queue(FakeHostScript::silent());
    run(project("", {"A.dwg", "B.dwg"}), stopOnceWatched());
    EXPECT_TRUE(view.ended);
    ASSERT_EQ(fake->started().size(), 1u);
    EXPECT_LT(lifeOf(0), 1000);
    EXPECT_FALSE(fake->started()[0].terminated);
    EXPECT_EQ(statuses()["B.dwg"], "");
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, StopDuringTheDialogAttemptsEndsTheRunAtOnce) {
    FakeHostScript stuck = FakeHostScript::silent();
    stuck.dialogAfterMs = 1000;
    stuck.dismissalsToClose = -1;
    fake->queue(stuck);
    // Ctrl+C or SIGTERM arrives while the first attempt's pause runs.
    fake->duringDismissal = [this] { engine->stopRun(); };
    run(project("", {"Stuck.dwg", "Next.dwg"}));
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(fake->started().at(0).dismissals, 1);
    EXPECT_FALSE(std::any_of(events.begin(), events.end(), [](const auto& e) {
        return e.text.starts_with("*error* Dialog could not be dismissed");
    }));
    EXPECT_EQ(fake->started().size(), 1u);
    EXPECT_EQ(statuses()["Next.dwg"], "");
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, StopWhileWaitingForTheHostToEndAfterDoneEndsTheRunAtOnce) {
    fake->queue(FakeHostScript::doneAfter(1000));
    // A stop raised while the host is being given time to end after "done" cuts that wait short.
    fake->duringWaitForEnd = [this] { engine->stopRun(); };
    run(project("", {"A.dwg", "B.dwg"}));
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", "done"}, {"B.dwg", ""}}));
    // Not the five seconds a host is given to end by itself after "done".
    EXPECT_LT(lifeOf(0), 1000 + 1000);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, ProjectFileThatDisappearsEndsTheRunCleanly) {
    fake->queue(FakeHostScript::doneAfter(3000));
    run(project("", {"A.dwg", "B.dwg"}), [&] {
        // The project file is removed once a drawing is active, so the run must end with one host
        // started and no run state left.
        if (view.fields.trActive) fs::remove(projectPath);
    });
    EXPECT_TRUE(view.ended);
    EXPECT_FALSE(runState().running);
    EXPECT_EQ(fake->started().size(), 1u);
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, MissingDrawingIsMarkedAndSkipped) {
    // The fourth argument lists drawings that are named in the project but never created on disk;
    // no host is started for them.
    run(project("", {"Gone.dwg", "Here.dwg"}, 20, {"Gone.dwg"}));
    EXPECT_EQ(statuses()["Gone.dwg"], "*error* - Drawing not found: " + folder + "Gone.dwg");
    EXPECT_EQ(statuses()["Here.dwg"], "done");
    ASSERT_EQ(fake->started().size(), 1u);
    EXPECT_EQ(fake->started()[0].drawing, folder + "Here.dwg");
    expectEveryHostEnded();
}

TEST_F(ScriptedHostRun, RunWindowIsKeptAboveTheHostOnlyWhileWatching) {
    fake->queue(FakeHostScript::doneAfter(3000));
    // A's host posts "done" at 3000 ms, which sets the window for the keep-above count.
    run(project("", {"A.dwg"}));
    // About once a second while the watchdog is armed, never while it is not.
    EXPECT_GE(fake->keptAbove(), 3);
    EXPECT_LE(fake->keptAbove(), 8);
}

}  // namespace
}  // namespace tallyrun
