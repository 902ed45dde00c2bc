// The program: "tallyrun /RUN" with a project it cannot open or run, with a drawing that is missing, and
// three runners sharing one project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/wait_until.h"

namespace tallyrun {
namespace {

using migrate::testing::readFile;
using migrate::testing::RunningProgram;
using migrate::testing::StandinHost;
namespace fs = std::filesystem;

/// Starts `tallyrun` with `args`, its standard output and error going to files.
std::unique_ptr<RunningProgram> startRunner(const std::vector<std::string>& args, const std::string& out,
                                            const std::string& err) {
    // The output goes to files rather than pipes, so a test can poll them while the runner is
    // still going (as the waitUntil checks do) and read them again once it has ended.
    platform::ProcessStart how;
    how.stdoutFile = out;
    how.stderrFile = err;
    return std::make_unique<RunningProgram>(migrate::testing::builtProgram("tallyrun"), args, how);
}

/// Waits (at most two minutes) for a runner to end; its exit code, -1 when it had to be killed.
int exitCode(RunningProgram& runner) {
    // The wait is in milliseconds, so 120000 is two minutes. When no end comes back the result is
    // -1, which matches none of the exit codes the tests expect (0, 1 or 2), so a hung runner
    // fails the assertion instead of passing.
    const auto end = runner.wait(120000);
    return end ? end->exitCode : -1;
}

// Each test gets its own StandinHost folder, and TMPDIR points into it, so temporary files of the
// runners it starts land there. The host member must be declared before folder, because folder is
// initialised from host.folder().
class Program : public ::testing::Test {
  protected:
    Program() {
        // The tmp folder is created before TMPDIR names it, so runners started by the test find an
        // existing folder.
        fs::create_directories(host.folder() + "tmp");
        ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);
    }
    // TMPDIR is cleared so the setting does not outlive this test's host folder.
    ~Program() override { ::unsetenv("TMPDIR"); }

    /// Writes the project "Plan.scp" in `folder` with the script "Script.scr" (unless `script` is empty) and
    /// the drawings of `rows` (name, status), each drawing written unless it is named in `missing`; its full
    /// path.
    std::string project(const std::string& script,
                        const std::vector<std::pair<std::string, std::string>>& rows,
                        const std::vector<std::string>& missing = {}) {
        // Tests that call fs::remove_all(folder) between runs rely on this line to create the
        // folder again.
        fs::create_directories(folder);
        // An empty script writes no Script.scr, yet ScriptFile below still names it. This is how
        // the "script is missing" case is built.
        if (!script.empty()) host.write("proj/Script.scr", script);
        std::string text = "[General]\r\nComplete=0\r\nScriptFile=" + folder +
                           "Script.scr\r\nTimeOut=20\r\nScrLogON=-1\r\n"
                           "ScrLogFile=Plan.log\r\nUseUNC=0\r\n\r\n\r\n\r\n\r\n\r\n[FileList]\r\n";
        // Each row becomes "name TAB folder TAB status CRLF", and an empty status leaves the
        // drawing to be run. For example, {"Gone.dwg", ""} with missing = {"Gone.dwg"} gives a row
        // but no file, so the runner finds the entry and not the drawing.
        for (const auto& [name, status] : rows) {
            if (std::find(missing.begin(), missing.end(), name) == missing.end())
                host.write("proj/" + name, "VEXA DRAWING 1\n");
            text += name + "\t" + folder + "\t" + status + "\r\n";
        }
        return host.write("proj/Plan.scp", text);
    }

    // exitCode stays -1 and both texts stay empty when the runner never started.
    struct Outcome {
        int exitCode = -1;
        std::string out, err;
    };
    /// Runs `tallyrun` with `args` to its end.
    Outcome runTallyrun(const std::vector<std::string>& args) {
        Outcome outcome;
        const auto runner = startRunner(args, host.folder() + "out", host.folder() + "err");
        // A runner that could not start returns the default Outcome, so the caller's exit-code
        // expectation fails.
        if (!runner->started()) return outcome;
        // The files are read only after the runner has ended, so they hold its whole output.
        outcome.exitCode = exitCode(*runner);
        outcome.out = readFile(host.folder() + "out");
        outcome.err = readFile(host.folder() + "err");
        return outcome;
    }

    StandinHost host;
    const std::string folder = host.folder() + "proj/";
};

// The path lies in a folder that was never created. The runner must exit with 2, name the path on
// standard error and print nothing on standard output, not even the start line.
TEST_F(Program, ProjectThatCannotBeOpenedIsToldAndNothingRuns) {
    const std::string missing = host.folder() + "nowhere/Plan.scp";
    const auto runner = startRunner({"/run", missing}, host.folder() + "out", host.folder() + "err");
    ASSERT_TRUE(runner->started()) << runner->error();
    EXPECT_EQ(exitCode(*runner), 2);
    EXPECT_NE(readFile(host.folder() + "err").find("Open error - Could not find file: " + missing),
              std::string::npos);
    EXPECT_EQ(readFile(host.folder() + "out"), "");
}

TEST_F(Program, ProjectThatCannotRunIsToldAndNothingRuns) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::pair<std::string, std::string>> rows;
        std::string told;
    };
    // In all three cases the run ends before any drawing: every row already has a status (done,
    // Skip), there are no rows, or the script file is absent.
    const Case cases[] = {
        {"every drawing has a status",
         "QUIT\n",
         {{"A.dwg", "done"}, {"B.dwg", "Skip"}},
         "The project status is complete because there are no drawings available for processing.\n"
         "Reset the status of the desired drawings to run them again: tallyrun-project reset \"" +
             folder + "Plan.scp\" [DRAWING...]"},
        {"the drawing list is empty",
         "QUIT\n",
         {},
         "The project drawing list is empty.\nAdd drawings to it: tallyrun-project add \"" + folder +
             "Plan.scp\" DRAWING|FOLDER..."},
        {"the script is missing", "", {{"A.dwg", ""}}, "Cannot find scriptfile: " + folder + "Script.scr"},
    };
    for (const Case& c : cases) {
        // Clearing the folder keeps files from one case out of the next. Without it, the "script
        // is missing" case would find the Script.scr written by the first case.
        fs::remove_all(folder);
        const std::string path = project(c.script, c.rows);
        // The text is taken before the run so the check at the end proves a refused run leaves the
        // project file byte for byte as it was.
        const std::string before = readFile(path);
        const Outcome outcome = runTallyrun({"/RUN", path});
        EXPECT_EQ(outcome.exitCode, 2) << c.what;
        EXPECT_TRUE(outcome.err.starts_with("Unable to run project: ")) << c.what << ": " << outcome.err;
        // A console user has no menus and no help button to be sent to.
        for (const char* word : {"menu", "Click help", "::"})
            EXPECT_EQ(outcome.err.find(word), std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.told), std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.what;
        EXPECT_EQ(readFile(path), before) << c.what;
    }
}

TEST_F(Program, ConsoleFollowsTheRunLineByLineAndEndsWithASummaryAndTheExitCode) {
    // The rows are Gone.dwg (listed, no file), Here.dwg (present) and Old.dwg (Skip). Only the
    // first two are counted as work, which gives "(1/2)" and "(2/2)". The summary becomes 1 done,
    // 1 errors, 1 skipped, and the failure makes the exit code 1.
    const std::string path = project("-LAYER NEW Processed\n\nQUIT\n",
                                     {{"Gone.dwg", ""}, {"Here.dwg", ""}, {"Old.dwg", "Skip"}}, {"Gone.dwg"});
    const Outcome outcome = runTallyrun({"/RUN", path});
    EXPECT_EQ(outcome.exitCode, 1) << "a drawing failed";
    EXPECT_NE(
        outcome.err.find("The following files to be processed were not found: \n" + folder + "Gone.dwg"),
        std::string::npos)
        << outcome.err;
    // Every line: the time of day, the runner's process id, then the drawing and the event.
    const std::string tag = "\\d\\d:\\d\\d:\\d\\d \\[\\d+\\] ";
    // Every line, without exception, must begin with the time-and-pid tag and must not carry the
    // engine's progress notes.
    const std::vector<std::string> lines = platform::splitLines(outcome.out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_search(line, std::regex("^" + tag))) << line;
        // Progress notes of the engine are no news to a person following the run.
        EXPECT_EQ(line.find("Done."), std::string::npos) << line;
        EXPECT_EQ(line.find("Waiting for project access"), std::string::npos) << line;
    }
    const std::string notFound = "*error* - Drawing not found: " + folder + "Gone.dwg";
    const std::string expected[] = {
        "Start project run: ",
        "Gone.dwg: " + notFound,
        "Gone.dwg finished (1/2): " + notFound,
        "Here.dwg: Starting Vexa...",
        "Here.dwg: done",
        "Here.dwg finished (2/2): done",
        "Last drawing checked out for processing: ",
        "Stop project run: ",
        "Run ended after ",
        "  Gone.dwg: " + notFound,
    };
    // at only moves forward, so each expected text must be found on a line at or after the line
    // where the one before it was found. This checks the order as well as the presence. The
    // leading "] " ties each text to the point just after the tag.
    std::size_t at = 0;
    for (const std::string& text : expected) {
        while (at < lines.size() && lines[at].find("] " + text) == std::string::npos) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << text << "\n" << outcome.out;
    }
    // The summary accepts any whole number of seconds, but the counts are exact: Here done, Gone
    // an error, Old skipped, nothing left.
    EXPECT_TRUE(std::regex_search(
        outcome.out,
        std::regex("\\] Run ended after \\d+ s: 1 done, 0 with dialogs, 1 errors, 1 skipped, 0 left\\.\n")))
        << outcome.out;
    // Only the failures, each indented by two spaces, come after the summary, so the last line
    // must be Gone's.
    EXPECT_TRUE(lines.back().ends_with("  Gone.dwg: " + notFound)) << "only the failures follow the summary";
}

TEST_F(Program, AllDoneExitsWithZeroAndARunThatCannotGoOnWithTwo) {
    // A single drawing that ends done gives exit code 0.
    const std::string path = project("-LAYER NEW Processed\n\nQUIT\n", {{"A.dwg", ""}});
    Outcome outcome = runTallyrun({"/RUN", path});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find(": 1 done, 0 with dialogs, 0 errors, 0 skipped, 0 left."), std::string::npos)
        << outcome.out;

    // The host cannot be found: the run ends before its first drawing.
    fs::remove(host.executable());
    fs::remove_all(folder);
    outcome = runTallyrun({"/RUN", project("QUIT\n", {{"A.dwg", ""}})});
    // Exit code 2 marks a run that could not go on, as opposed to 1 for a drawing that failed.
    EXPECT_EQ(outcome.exitCode, 2) << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find("Could not find vexa.exe"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("] Run could not go on after "), std::string::npos) << outcome.out;
}

TEST_F(Program, RunEndingBecauseTheProjectFileVanishedSaysSo) {
    // The TESTWAIT script keeps the first drawing in progress, so the project file can be removed
    // while the run is still on it.
    const std::string path = project("TESTWAIT 3\n", {{"A.dwg", ""}, {"B.dwg", ""}});
    const auto runner = startRunner({"/RUN", path}, host.folder() + "out", host.folder() + "err");
    ASSERT_TRUE(runner->started()) << runner->error();
    // The test waits at most 20000 ms for the host-start line before it pulls the file away.
    ASSERT_TRUE(migrate::testing::waitUntil(
        [&] { return readFile(host.folder() + "out").find("Starting Vexa...") != std::string::npos; },
        20000));
    fs::remove(path);
    EXPECT_EQ(exitCode(*runner), 2);
    const std::string out = readFile(host.folder() + "out");
    EXPECT_NE(out.find("] The run ended because the project file is gone: " + path + "\n"), std::string::npos)
        << out;
}

// Starting from an emptied registry store, the install step alone must be enough for a run to
// succeed, with no complaint about the event channel on standard error.
TEST_F(Program, NewUserNeedsOnlyTheHostInstalledToRun) {
    // An empty registry store; the host installed; the event channel component never registered by hand.
    fs::remove_all(host.folder() + "registry");
    ASSERT_EQ(migrate::testing::runVexa({"--install", host.folder() + "vexa"}, "", host.folder()).exitCode,
              0);
    // SAVE makes the host write the drawing back, so the file itself shows the layer the script
    // created.
    const std::string path = project("-LAYER NEW Processed\n\nSAVE\n", {{"A.dwg", ""}});
    const Outcome outcome = runTallyrun({"/RUN", path});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("] A.dwg finished (1/1): done\n"), std::string::npos) << outcome.out;
    EXPECT_NE(readFile(folder + "A.dwg").find("Processed"), std::string::npos);
    EXPECT_EQ(outcome.err.find("event channel"), std::string::npos) << outcome.err;
}

/// The user's own host log setting, as the profile holds it: LogFilePath, LogFileOpen and their types.
std::string hostLogSetting() {
    const std::string profile = std::string(hostapi::kUserRootKey) + "\\R16.0\\VEXA-1601\\Profiles\\Default";
    // The result has the form "type:text|type:number", with "-" for a value that is absent. The
    // two-runner test expects "1:<host folder>vexa/Logs/|4:0" before any run.
    const platform::Registry reg = platform::Registry::user();
    const auto path = reg.getValue(profile + "\\Editor Configuration", "LogFilePath");
    const auto open = reg.getValue(profile + "\\General", "LogFileOpen");
    return (path ? std::to_string(int(path->type)) + ":" + path->text : "-") + "|" +
           (open ? std::to_string(int(open->type)) + ":" + std::to_string(open->number) : "-");
}

/// Ends every host still serving windows on the test's desktop (those of a runner that was killed).
void endHostsLeftOnTheDesktop(const std::string& desktop) {
    // The error_code overload makes a missing desktop folder yield no entries instead of throwing.
    std::error_code ec;
    // Each ".sock" file is named by a host's process id. For example, "4711.sock" leads to
    // vexaTerminate(4711).
    for (const auto& entry : fs::directory_iterator(desktop, ec))
        if (entry.path().extension() == ".sock") vexaTerminate(std::atoi(entry.path().stem().c_str()));
}

TEST_F(Program, TwoRunnersLeaveTheUsersHostLogSettingAsItWasWhateverTheOrder) {
    const std::string before = hostLogSetting();
    // This precondition pins the starting value, so a change seen later can only come from the
    // runner.
    ASSERT_EQ(before, "1:" + host.folder() + "vexa/Logs/|4:0");
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 1; i <= 6; ++i) rows.emplace_back("D" + std::to_string(i) + ".dwg", "");
    const std::string path = project("TESTWAIT 0.5\nQUIT\n", rows);

    // The second starts while the first has its host running with the temporary setting in force.
    const auto first = startRunner({"/RUN", path}, host.folder() + "out1", host.folder() + "err1");
    ASSERT_TRUE(migrate::testing::waitUntil(
        [&] { return readFile(host.folder() + "out1").find("Starting Vexa...") != std::string::npos; },
        20000));
    // Only once the first runner has put its temporary setting in force does the second start, so
    // the second could mistake that value for the user's own.
    EXPECT_TRUE(migrate::testing::waitUntil([&] { return hostLogSetting() != before; }));
    const auto second = startRunner({"/RUN", path}, host.folder() + "out2", host.folder() + "err2");
    EXPECT_EQ(exitCode(*first), 0) << readFile(host.folder() + "out1");
    EXPECT_EQ(exitCode(*second), 0) << readFile(host.folder() + "out2");
    // Both runners have ended, whatever the order, so the user's value must be back and no saved
    // copies may remain under the runner's HostLogSetting key.
    EXPECT_EQ(hostLogSetting(), before);
    EXPECT_TRUE(platform::Registry::user()
                    .subKeys("HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\\HostLogSetting")
                    .empty());
    // The log must hold a block for each of the six drawings, shared between the two runners.
    const std::string log = readFile(folder + "Plan.log");
    for (int i = 1; i <= 6; ++i)
        EXPECT_NE(log.find("Drawing name: \tD" + std::to_string(i) + ".dwg"), std::string::npos) << i;
}

TEST_F(Program, RunnerKilledMidDrawingDoesNotPinTheTemporaryHostLogSetting) {
    const std::string before = hostLogSetting();
    // TESTWAIT 600 keeps Slow.dwg in progress until the kill.
    const std::string path = project("TESTWAIT 600\n", {{"Slow.dwg", ""}, {"A.dwg", ""}, {"B.dwg", ""}});
    const auto killed = startRunner({"/RUN", path}, host.folder() + "out1", host.folder() + "err1");
    ASSERT_TRUE(migrate::testing::waitUntil(
        [&] { return readFile(host.folder() + "out1").find("Starting Vexa...") != std::string::npos; },
        20000));
    ASSERT_TRUE(migrate::testing::waitUntil([&] { return hostLogSetting() != before; }));
    killed->kill();
    // Right after the kill the temporary setting is still in force; the next run must undo it.
    EXPECT_NE(hostLogSetting(), before) << "the killed runner left its temporary folder in force";

    // The next runner on the project: what the killed one saved is what comes back at its end.
    host.write("proj/Script.scr", "QUIT\n");
    const Outcome outcome = runTallyrun({"/RUN", path});
    // Hosts of the killed runner may still have sockets on the desktop, and they are ended here
    // after the next run has finished.
    endHostsLeftOnTheDesktop(host.folder() + "desktop");
    EXPECT_EQ(hostLogSetting(), before) << outcome.out << outcome.err;
    EXPECT_TRUE(platform::Registry::user()
                    .subKeys("HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\\HostLogSetting")
                    .empty());
}

TEST_F(Program, ThreeRunnersShareThirtyDrawingsEachProcessedOnce) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 1; i <= 30; ++i) rows.emplace_back("D" + std::to_string(i) + ".dwg", "");
    // The script ends the host itself, as user scripts often do, so that no drawing waits for a shutdown.
    const std::string project = this->project("-LAYER NEW Processed\n\nQUIT\n", rows);

    std::vector<std::unique_ptr<RunningProgram>> runners;
    // All three are started before any is waited on, so they compete for the same rows.
    for (int r = 0; r < 3; ++r) {
        const std::string n = std::to_string(r);
        runners.push_back(
            startRunner({"/RUN", project}, host.folder() + "out" + n, host.folder() + "err" + n));
        ASSERT_TRUE(runners.back()->started()) << runners.back()->error();
    }
    std::map<std::string, int> started;
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(exitCode(*runners[r]), 0);
        for (const std::string& line :
             platform::splitLines(readFile(host.folder() + "out" + std::to_string(r)))) {
            const auto at = line.find(": Starting Vexa...");
            // The key runs from just after the first space to the colon. For "12:00:01 [431]
            // D7.dwg: Starting Vexa..." it is "[431] D7.dwg". The same drawing started by two
            // runners gives two keys and pushes the size past 30, while one runner starting it
            // twice gives a count of 2.
            if (at != std::string::npos) ++started[line.substr(line.find(' ') + 1, at - line.find(' ') - 1)];
        }
    }
    ASSERT_EQ(started.size(), 30u);
    for (const auto& [name, times] : started) EXPECT_EQ(times, 1) << name;

    // Every row must be saved as done, and the Complete flag, written as 0, must now be -1.
    const std::string saved = readFile(project);
    for (int i = 1; i <= 30; ++i)
        EXPECT_NE(saved.find("D" + std::to_string(i) + ".dwg\t" + folder + "\tdone"), std::string::npos) << i;
    EXPECT_NE(saved.find("Complete=-1"), std::string::npos);
    const std::string log = readFile(folder + "Plan.log");
    int blocks = 0;
    // at is stepped past each match so the next find starts after it, counting each block once.
    for (std::size_t at = 0; (at = log.find("Drawing name: \t", at)) != std::string::npos; ++at) ++blocks;
    EXPECT_EQ(blocks, 30);
}

}  // namespace
}  // namespace tallyrun
