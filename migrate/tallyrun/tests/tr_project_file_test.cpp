// Tests of shared project access: the lock file, waiting limits, check-out and status changes, and holders in
// other processes.
#include "migrate/tallyrun/tr_project_file.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "migrate/platform/clock.h"
#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tests/tr_test_support.h"
#include "migrate/tallyrun/tr_ctl_io.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {
namespace {

using testing::readFile;
using testing::writeFile;

/// A status window whose Cancel the user presses at the `cancelAt`-th look (0: never).
class TestStatus final : public StatusWindow {
  public:
    // The text the code under test reads and restores. Clearing it is what the code under test
    // takes as a press of Cancel.
    StatusText current{"Idle", false};
    std::vector<StatusText> sets;
    int looks = 0;
    int cancelAt = 0;
    // statusGet is const but has to count each look, hence the const_cast. When the count reaches
    // cancelAt, the text is cleared.
    StatusText statusGet() const override {
        auto* self = const_cast<TestStatus*>(this);
        if (++self->looks == cancelAt) self->current.text.clear();
        return current;
    }
    void statusSet(const StatusText& s) override {
        current = s;
        sets.push_back(s);
    }
};

// Starts enabled. The code under test disables it when Cancel ends a run's wait.
class TestStopButton final : public StopButton {
  public:
    bool on = true;
    bool enabled() const override { return on; }
    void disable() override { on = false; }
};

// Fixture with two lock states contending for the same project. TearDown closes both so that no
// lock file outlives the test, then removes the globals it installed.
class TrProjectFile : public testing::IsolatedTest {
  protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        setRunState(&run);
    }
    void TearDown() override {
        ProjectFileClose(holder);
        ProjectFileClose(waiter);
        setRunState(nullptr);
        setStatusWindow(nullptr);
        platform::setClock(nullptr);
        IsolatedTest::TearDown();
    }
    /// A raw project file with these list lines.
    void writeProject(const std::vector<std::string>& list, const std::string& complete = "0") {
        std::vector<std::string> lines{"[GENERAL]", "Complete=" + complete, "TimeOut=45", "", "[FILELIST]"};
        lines.insert(lines.end(), list.begin(), list.end());
        writeFile(path, platform::joinLinesCrLf(lines));
    }
    // Reads at most 1000 lines of the project and returns only the FILELIST section.
    std::vector<std::string> listLines() {
        std::vector<std::string> lines, list;
        FileReadLines(path, lines, 1000);
        ProjectSectionGet("[FILELIST]", lines, list);
        return list;
    }
    /// Virtual milliseconds that one failed ProjectFileOpen of `waiter` took.
    std::int64_t timedFailedOpen() {
        platform::VirtualClock clock(0);
        platform::setClock(&clock);
        EXPECT_FALSE(ProjectFileOpen(path, waiter));
        platform::setClock(nullptr);
        return clock.nowMs();
    }

    const std::string path = tmp / "Plan.scp";
    const std::string lockPath = tmp / "~Plan.sck";
    RunState run;
    ProjectLockState holder, waiter;
};

// The extension becomes .sck, and is added when the name has none. The file name gets a ~ prefix.
// Dots in folders and earlier in the name are kept.
TEST(TrLockFile, NameBesideTheProject) {
    EXPECT_EQ(trLockFilePath("/p/Plan.scp"), "/p/~Plan.sck");
    EXPECT_EQ(trLockFilePath("/p/Plan"), "/p/~Plan.sck");
    EXPECT_EQ(trLockFilePath("/p/x.y/Plan.v2.scp"), "/p/x.y/~Plan.v2.sck");
    EXPECT_EQ(trLockFilePath("//srv/s/Plan.scp"), "//srv/s/~Plan.sck");
}

// While held, the lock file reads: the in-use line, then USERNAME, USERDOMAIN and COMPUTERNAME
// lines only where each is non-empty, then date, time and the process id. Every line ends in CRLF.
// holderText carries the same lines.
TEST_F(TrProjectFile, LockFileNamesThisRunnerWhileHeld) {
    writeProject({});
    for (const char* domain : {"KORVEL", ""}) {
        ::setenv("USERDOMAIN", domain, 1);
        ASSERT_TRUE(ProjectFileOpen(path, holder));
        const std::string content = readFile(lockPath);
        std::vector<std::string> expected{"File: '" + path + "' is currently in use."};
        if (!platform::loginName().empty()) expected.push_back(" USERNAME: " + platform::loginName());
        if (*domain) expected.push_back(std::string(" USERDOMAIN: ") + domain);
        if (!platform::computerName().empty())
            expected.push_back(" COMPUTERNAME: " + platform::computerName());
        const std::vector<std::string> lines = platform::splitLines(content);
        // The three lines beyond the expected ones are date, time and process id.
        ASSERT_EQ(lines.size(), expected.size() + 3) << content;
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
        EXPECT_TRUE(std::regex_match(lines[expected.size()], std::regex(" Date: \\d{4}-\\d{2}-\\d{2}")));
        EXPECT_TRUE(std::regex_match(lines[expected.size() + 1], std::regex(" Time: \\d{2}:\\d{2}:\\d{2}")));
        EXPECT_EQ(lines.back(), std::to_string(platform::currentProcessId()));
        EXPECT_EQ(content, platform::join(lines, "\r\n") + "\r\n");
        // Compared after splitting, so holderText need not use CRLF itself.
        EXPECT_EQ(platform::join(platform::splitLines(holder.holderText), "\r\n"),
                  platform::join(lines, "\r\n"));
        ProjectFileClose(holder);
        // Closing removes the lock file.
        EXPECT_FALSE(std::filesystem::exists(lockPath));
    }
    ::unsetenv("USERDOMAIN");
}

// A refused open waits at least 5000 virtual ms when no run is going, and at least 1200000 during
// a run. Just after a run stops it makes a single attempt (at most 5400 ms). The upper bounds
// allow slack past each limit.
TEST_F(TrProjectFile, WaitingLimitsOnTheVirtualClock) {
    writeProject({});
    ASSERT_TRUE(ProjectFileOpen(path, holder));

    TestStatus status;
    setStatusWindow(&status);
    const std::int64_t idle = timedFailedOpen();
    EXPECT_GE(idle, 5000);
    EXPECT_LT(idle, 5000 + 2000 + 5400);
    // The waiter reads the holder's lock file, so it can show who holds the project.
    EXPECT_EQ(waiter.holderText, holder.holderText);  // the other holder's text
    ASSERT_GE(status.sets.size(), 2u);
    // During the wait the status shows the project being obtained, without Cancel when no run is
    // going. The previous text, Idle, is restored at the end.
    EXPECT_EQ(status.sets.front(), (StatusText{"Obtaining access to project: " + path, false}));
    EXPECT_EQ(status.sets.back(), (StatusText{"Idle", false}));

    run.start();
    const std::int64_t running = timedFailedOpen();
    EXPECT_GE(running, 1200000);
    EXPECT_LT(running, 1200000 + 2000 + 5400);

    // Right after a run was stopped: one attempt.
    run.running = false;
    const std::int64_t stopped = timedFailedOpen();
    EXPECT_LE(stopped, 5400);
    // The waiter's failed attempts leave the holder's lock untouched.
    EXPECT_TRUE(holder.held());
    EXPECT_TRUE(std::filesystem::exists(lockPath));
}

// During a run with Stop enabled, the wait status offers Cancel. Clearing the text on the third
// look ends the wait early, disables Stop and sets run.stopping.
TEST_F(TrProjectFile, CancelEndsARunsWaitWhileStopIsEnabled) {
    writeProject({});
    ASSERT_TRUE(ProjectFileOpen(path, holder));
    TestStatus status;
    TestStopButton stop;
    setStatusWindow(&status);
    run.start();
    run.stopButton = &stop;

    status.cancelAt = 3;
    const std::int64_t cancelled = timedFailedOpen();
    EXPECT_LT(cancelled, 60000);
    EXPECT_FALSE(stop.on);
    EXPECT_TRUE(run.stopping);
    EXPECT_EQ(status.sets.front(), (StatusText{"Obtaining access to project: " + path, true}));
    EXPECT_EQ(status.current, (StatusText{"Idle", false}));

    // With the stop button already disabled, Cancel does not end the wait.
    status.looks = 0;
    // Resetting looks makes Cancel fire again at the third look. With Stop now disabled it is
    // ignored, and the full running limit is waited out.
    EXPECT_GE(timedFailedOpen(), 1200000);
}

// Only lines with a name, a folder and an empty or absent status are taken. Each is returned as
// folder + name and marked Begin, keeping any later field (a3.dxf's note). a2.dwg gains the status
// field it lacked. Lines missing a name or folder, and lines with any status, stay as they were.
TEST_F(TrProjectFile, CheckOutTakesOnlyAvailableDrawings) {
    writeProject({"s.dwg\t/p/\tSkip", "d.dwg\t/p/\tDone", "b.dwg\t/p/\tBegin",
                  "e.dwg\t/p/\t*error* - Timeout reached.", "nofolder.dwg\t\t", "\t/p/\t", "short.dwg",
                  "a1.dwg\t/p/\t", "a2.dwg\t/q/", "a3.dxf\t/p/\t\tnote"});
    std::string drawing;
    bool complete = true;
    std::vector<std::string> taken;
    while (ProjectDwgCheckOut(path, drawing, complete)) {
        EXPECT_FALSE(complete);
        taken.push_back(drawing);
    }
    // When nothing is left the project gets Complete=-1, the drawing is cleared, complete is true
    // and the lock is released.
    EXPECT_EQ(taken, (std::vector<std::string>{"/p/a1.dwg", "/q/a2.dwg", "/p/a3.dxf"}));
    EXPECT_TRUE(complete);
    EXPECT_EQ(drawing, "");
    EXPECT_EQ(listLines(),
              (std::vector<std::string>{"s.dwg\t/p/\tSkip", "d.dwg\t/p/\tDone", "b.dwg\t/p/\tBegin",
                                        "e.dwg\t/p/\t*error* - Timeout reached.", "nofolder.dwg\t\t",
                                        "\t/p/\t", "short.dwg", "a1.dwg\t/p/\tBegin", "a2.dwg\t/q/\tBegin",
                                        "a3.dxf\t/p/\tBegin\tnote"}));
    EXPECT_EQ(ProjectPropGet(path, "complete"), "-1");
    EXPECT_FALSE(std::filesystem::exists(lockPath));

    // A complete project is not touched again.
    const std::string before = readFile(path);
    EXPECT_FALSE(ProjectDwgCheckOut(path, drawing, complete));
    EXPECT_TRUE(complete);
    EXPECT_EQ(readFile(path), before);
}

// Without a Complete line the project counts as complete, even though a.dwg has no status.
TEST_F(TrProjectFile, AProjectWithoutCompleteLineIsComplete) {
    writeFile(path, "[GENERAL]\r\nTimeOut=45\r\n[FILELIST]\r\na.dwg\t/p/\t\r\n");
    std::string drawing;
    bool complete = false;
    EXPECT_FALSE(ProjectDwgCheckOut(path, drawing, complete));
    EXPECT_TRUE(complete);
}

// A file that cannot be read returns false with complete false, so a caller does not mistake it
// for a finished project. The drawing is cleared, and the retries take at least 5000 virtual ms.
TEST_F(TrProjectFile, AProjectFileThatCannotBeReadIsNotReportedComplete) {
    // The attempts to read are waited out on the virtual clock.
    platform::VirtualClock clock(0);
    platform::setClock(&clock);
    std::string drawing = "stale";
    bool complete = true;
    EXPECT_FALSE(ProjectDwgCheckOut(tmp / "Gone.scp", drawing, complete));
    EXPECT_FALSE(complete);
    EXPECT_EQ(drawing, "");
    EXPECT_GE(clock.nowMs(), 5000);

    // Another process denies reading it.
    writeProject({"a.dwg\t/p/\t"});
    // While this handle is open, check-out fails the same way. Once the handle is released, the
    // next check-out takes a.dwg.
    FileHandle writer = FileOpenRetry(path, "a", "rw", 0);
    ASSERT_TRUE(writer);
    complete = true;
    const std::int64_t before = clock.nowMs();
    EXPECT_FALSE(ProjectDwgCheckOut(path, drawing, complete));
    EXPECT_FALSE(complete);
    EXPECT_GE(clock.nowMs() - before, 5000);
    writer.reset();
    EXPECT_TRUE(ProjectDwgCheckOut(path, drawing, complete));
    EXPECT_EQ(drawing, "/p/a.dwg");
}

// The drawing path matches regardless of case. A missing status field is added (b.dwg). Tabs
// become spaces and CR LF becomes two spaces, so the new status cannot split the line's fields.
TEST_F(TrProjectFile, StatusSetChangesOneField) {
    writeProject({"a.dwg\t/p/\tBegin", "b.dwg\t/p/", "c.dwg\t/p/\tBegin"});
    EXPECT_TRUE(ProjectDwgStatusSet(path, "/P/A.DWG", "Done", kDwgStatus));
    EXPECT_TRUE(ProjectDwgStatusSet(path, "/p/b.dwg", "dialog\twith\r\nbreaks", kDwgStatus));
    EXPECT_EQ(listLines(), (std::vector<std::string>{"a.dwg\t/p/\tDone", "b.dwg\t/p/\tdialog with  breaks",
                                                     "c.dwg\t/p/\tBegin"}));
    const std::string before = readFile(path);
    // An unknown drawing or an out-of-range field returns false and leaves the file unchanged.
    EXPECT_FALSE(ProjectDwgStatusSet(path, "/p/x.dwg", "Done", kDwgStatus));
    EXPECT_FALSE(ProjectDwgStatusSet(path, "/p/a.dwg", "Done", 1000000));
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(lockPath));
}

TEST_F(TrProjectFile, OddLockFileContent) {
    writeProject({"a.dwg\t/p/\t"});
    std::string garbage;
    // 100000 bytes cycling through every byte value, then a 5000-character line. This gives
    // control characters and a line longer than any shown.
    for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 131) % 256);
    garbage += std::string(5000, 'y') + "\r\n";

    // Left behind by a runner that is gone: taken over.
    writeFile(lockPath, garbage);
    ASSERT_TRUE(ProjectFileOpen(path, holder));
    EXPECT_NE(holder.holderText.find(std::to_string(platform::currentProcessId())), std::string::npos);
    ProjectFileClose(holder);

    // Held by someone who wrote garbage: refused, and the garbage is shown cut and without control
    // characters.
    writeFile(lockPath, garbage);
    // Keeping the lock file open makes it count as held, so the waiter's open is refused.
    FileHandle odd = FileOpenRetry(lockPath, "r", "w", 0);
    ASSERT_TRUE(odd);
    timedFailedOpen();
    // The holder text shown is cut to at most 16 lines of at most 303 characters, keeping only
    // printable characters and tabs.
    const std::vector<std::string> shown = platform::split(waiter.holderText, '\n');
    EXPECT_LE(shown.size(), 16u);
    for (const std::string& line : shown) {
        EXPECT_LE(line.size(), 303u);
        for (char c : line) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    }
    odd.reset();
    // A refused open leaves a held lock file exactly as it found it.
    EXPECT_EQ(readFile(lockPath), garbage);  // not ours to delete
}

// ProjectCtlWrite leaves the project held. A separate tallyrun-project process then fails reset
// with exit 1, printing the access message and the holder's text, but can still list the project.
TEST_F(TrProjectFile, AHeldProjectRefusesAnotherProcessesWriteAndLetsItRead) {
    writeFile(tmp / "run.scr", "");
    trProjectClass p;
    p.ProjectName(path);
    p.ScriptFile(tmp / "run.scr");
    p.DwgListItem_Add({"a.dwg", tmp / "d/", ""});
    std::string errors;
    ASSERT_TRUE(ProjectCtlWrite(p, holder, errors)) << errors;  // held, as a main window holds its project

    const auto reset = testing::runProgram(testing::builtProgram("tallyrun-project"), {"reset", path});
    EXPECT_EQ(reset.exitCode, 1);
    EXPECT_EQ(reset.err,
              "Unable to gain write access to project file: " + path + ".\n" + holder.holderText + "\n");

    const auto list = testing::runProgram(testing::builtProgram("tallyrun-project"), {"list", path});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "a.dwg\t" + tmp / "d/" + "\t\n");
    EXPECT_TRUE(holder.held());
}

TEST_F(TrProjectFile, FourProcessesCheckOutEveryDrawingExactlyOnce) {
    // Forty drawings keep all four workers racing for the lock to the end, as many more would.
    constexpr int kAvailable = 40, kProcesses = 4;
    std::vector<std::string> list{"skip.dwg\t/p/\tSkip", "done.dwg\t/p/\tDone", "begun.dwg\t/p/\tBegin",
                                  "nofolder.dwg\t\t"};
    for (int i = 0; i < kAvailable; ++i) list.push_back("d" + std::to_string(i) + ".dwg\t/p/\t");
    writeProject(list);

    // Each worker checks out until the project is complete (exit code 3) or something fails.
    const std::string script =
        "for w in $(seq " + std::to_string(kProcesses) +
        "); do (\n"
        "  while :; do \"$0\" checkout \"$1\" >> \"$2/out$w\"; rc=$?; [ $rc -eq 0 ] || break; done\n"
        "  echo $rc > \"$2/rc$w\"\n"
        ") & done; wait\n";
    const auto workers = testing::runProgram(
        "/bin/sh", {"-c", script, testing::builtProgram("tallyrun-project"), path, tmp.path()});
    ASSERT_EQ(workers.exitCode, 0) << workers.err;

    std::multiset<std::string> taken;
    for (int w = 1; w <= kProcesses; ++w) {
        EXPECT_EQ(platform::trim(readFile(tmp / ("rc" + std::to_string(w)))), "3") << "worker " << w;
        for (const std::string& line : platform::splitLines(readFile(tmp / ("out" + std::to_string(w)))))
            if (line != "complete") taken.insert(line);
    }
    EXPECT_EQ(taken.size(), std::size_t(kAvailable));
    for (int i = 0; i < kAvailable; ++i) EXPECT_EQ(taken.count("/p/d" + std::to_string(i) + ".dwg"), 1u) << i;

    // The first four lines (Skip, Done, Begin, no folder) stay unchanged. Every available drawing
    // ends as Begin, Complete is -1 and no lock file remains.
    std::vector<std::string> expected(list.begin(), list.begin() + 4);
    for (int i = 0; i < kAvailable; ++i) expected.push_back("d" + std::to_string(i) + ".dwg\t/p/\tBegin");
    EXPECT_EQ(listLines(), expected);
    EXPECT_EQ(ProjectPropGet(path, "Complete"), "-1");
    EXPECT_FALSE(std::filesystem::exists(lockPath));
}

}  // namespace
}  // namespace tallyrun
