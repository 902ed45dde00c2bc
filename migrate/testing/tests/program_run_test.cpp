// Programs started with their streams in files, waited for with a limit, and killed at the end.
#include "migrate/testing/program_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {
namespace {

// Each helper sets one field and leaves the other RunOptions defaults, such as the 60 s limit.
RunOptions withInput(const std::string& input) {
    RunOptions o;
    o.input = input;
    return o;
}
RunOptions inFolder(const std::string& folder, std::vector<std::string> environment = {}) {
    RunOptions o;
    o.folder = folder;
    o.environment = std::move(environment);
    return o;
}
RunOptions withLimit(int limitMs) {
    RunOptions o;
    o.limitMs = limitMs;
    return o;
}

TEST(RunProgram, FeedsItsInputAndCollectsItsOutputErrorsAndExitCode) {
    // cat copies the input to standard output, the echo goes to standard error, and `exit 3`
    // becomes the exit code. Input without a final line end comes back exactly as it went in.
    const ProgramRun run = runProgram("/bin/sh", {"-c", "cat; echo oops >&2; exit 3"}, withInput("in\nput"));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.out, "in\nput");
    EXPECT_EQ(run.err, "oops\n");
}

TEST(RunProgram, RunsInItsFolderWithItsEnvironmentChanged) {
    TempFolder tmp;
    ::setenv("KORVEL_PROBE_GONE", "1", 1);
    ::setenv("KORVEL_PROBE_KEPT", "kept", 1);
    // KORVEL_PROBE_GONE given without '=' unsets it in the child, so `${...-unset}` prints
    // "unset". KORVEL_PROBE_KEPT is inherited, and only the first '=' splits name from value, so
    // NEW is "a=b".
    const ProgramRun run = runProgram(
        "/bin/sh", {"-c", "pwd; echo ${KORVEL_PROBE_GONE-unset} $KORVEL_PROBE_KEPT $KORVEL_PROBE_NEW"},
        inFolder(tmp.path(), {"KORVEL_PROBE_GONE", "KORVEL_PROBE_NEW=a=b"}));
    EXPECT_EQ(run.out, tmp.path() + "\nunset kept a=b\n");
    EXPECT_STREQ(std::getenv("KORVEL_PROBE_GONE"), "1");  // only the child's environment changed
}

TEST(RunProgram, KillsAProgramThatOutlivesItsLimit) {
    // exec replaces the shell with sleep, so the kill at 300 ms ends the very process that would
    // run for 30 s; the line written before it is still collected.
    const ProgramRun run = runProgram("/bin/sh", {"-c", "echo started; exec sleep 30"}, withLimit(300));
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);
    EXPECT_EQ(run.out, "started\n");
    // The bound only shows that the run did not wait for sleep's 30 s.
    EXPECT_LT(run.seconds, 10);
}

TEST(RunProgram, SaysWhyAProgramCannotBeStarted) {
    // A start failure gives -1 and puts its reason into `err` rather than throwing.
    const ProgramRun missing = runProgram("/nonexistent/program", {});
    EXPECT_EQ(missing.exitCode, -1);
    EXPECT_NE(missing.err.find("cannot start /nonexistent/program"), std::string::npos) << missing.err;
    // A missing start folder also stops the start, with the same -1.
    const ProgramRun noFolder = runProgram("/bin/true", {}, inFolder("/nonexistent-folder"));
    EXPECT_EQ(noFolder.exitCode, -1);
}

TEST(RunningProgram, IsKilledAndReapedWhenItGoes) {
    platform::ProcessId pid = 0;
    {
        RunningProgram sleeper("/bin/sleep", {"30"});
        ASSERT_TRUE(sleeper.started()) << sleeper.error();
        pid = sleeper.pid();
        // An empty optional while the 30 s sleep runs; waiting does not kill it.
        EXPECT_FALSE(sleeper.wait(50));
        EXPECT_TRUE(platform::processAlive(pid));
    }
    EXPECT_NE(::kill(pid, 0), 0);  // gone, not even a zombie left
}

TEST(RunningProgram, SharesOneFileForOutputAndErrorsAndReportsTheEndOnce) {
    TempFolder tmp;
    platform::ProcessStart how;
    // With both streams in one file, the writes keep their order: 1, 2, 3.
    how.stdoutFile = how.stderrFile = tmp / "both";
    RunningProgram p("/bin/sh", {"-c", "echo 1; echo 2 >&2; echo 3"}, how);
    const auto end = p.wait(10000);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exitCode, 0);
    EXPECT_EQ(readFile(tmp / "both"), "1\n2\n3\n");
    // Once the end is known, wait(0) and kill() return the stored end; kill sends no signal, so
    // the code stays 0.
    EXPECT_EQ(p.wait(0)->exitCode, 0);
    EXPECT_EQ(p.kill().exitCode, 0);
}

TEST(RunningProgram, OutputIsFollowedLineByLineWhileItRuns) {
    TempFolder tmp;
    platform::ProcessStart how;
    how.stdoutFile = tmp / "out";
    how.stdinFile = tmp.write("go", "");
    RunningProgram p("/bin/sh", {"-c", "echo one; sleep 0.2; echo two; exec sleep 30"}, how);
    // Each line is waited for while the script runs; "two" comes about 200 ms after "one", well
    // within the 10 s default.
    EXPECT_EQ(p.nextOutputLine(), "one");
    EXPECT_EQ(p.nextOutputLine(), "two");
    EXPECT_EQ(p.nextOutputLine(100), "");  // nothing more within the limit
    EXPECT_EQ(p.exitCode(100), -1);        // still running
    p.kill();

    RunningProgram ends("/bin/sh", {"-c", "echo last; printf partial"}, how);
    EXPECT_EQ(ends.nextOutputLine(), "last");
    // "partial" has no line end, yet it comes as the last line once the program has ended.
    EXPECT_EQ(ends.nextOutputLine(), "partial");
    EXPECT_EQ(ends.nextOutputLine(60000), "");  // at once: it has ended
    EXPECT_EQ(ends.exitCode(), 0);
}

TEST(RunningProgram, AStreamFileThatCannotBeOpenedIsAnError) {
    platform::ProcessStart how;
    how.stdinFile = "/nonexistent/input";
    // The input file cannot be opened, so started() is false and error() carries the system's
    // message.
    RunningProgram p("/bin/cat", {}, how);
    EXPECT_FALSE(p.started());
    EXPECT_NE(p.error().find("No such file"), std::string::npos) << p.error();
}

}  // namespace
}  // namespace migrate::testing
