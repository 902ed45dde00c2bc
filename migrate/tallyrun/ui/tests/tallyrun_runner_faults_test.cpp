// The program under faults: a runner killed mid-drawing and the runner after it, a stop while waiting for
// project access, and a project whose lock file cannot be created.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "migrate/platform/clock.h"
#include "migrate/platform/desktop_client.h"
#include "migrate/platform/named_shared_memory.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_record.h"
#include "migrate/tallyrun/tr_runlog.h"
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
using migrate::testing::waitUntil;
namespace fs = std::filesystem;

class RunnerFaults : public ::testing::Test {
  protected:
    RunnerFaults() {
        fs::create_directories(folder);
        fs::create_directories(host.folder() + "tmp");
        ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);
        // A.dwg takes its time, every other drawing is done at once.
        host.write("proj/Script.scr",
                   "(if (= (strcase (getvar \"DWGNAME\")) \"A.DWG\") (command \"TESTWAIT\" \"600\"))\n");
        std::string text =
            "[General]\r\nComplete=0\r\nScriptFile=" + folder +
            "Script.scr\r\nTimeOut=600\r\nScrLogON=-1\r\nScrLogFile=Plan.log\r\nUseUNC=0\r\n\r\n"
            "[FileList]\r\n";
        for (const char* name : {"A.dwg", "B.dwg"}) {
            host.write(std::string("proj/") + name, "VEXA DRAWING 1\n");
            text += std::string(name) + "\t" + folder + "\t\r\n";
        }
        project = host.write("proj/Plan.scp", text);
    }
    ~RunnerFaults() override { ::unsetenv("TMPDIR"); }

    /// Starts `program` (built beside the tests) with `args`; its output goes to the files out<n> and err<n>.
    RunningProgram& start(const std::string& program, const std::vector<std::string>& args) {
        const std::string n = std::to_string(programs_.size() + 1);
        platform::ProcessStart how;
        how.stdoutFile = host.folder() + "out" + n;
        how.stderrFile = host.folder() + "err" + n;
        return *programs_.emplace_back(
            std::make_unique<RunningProgram>(migrate::testing::builtProgram(program), args, how));
    }
    std::string out(int n) const { return readFile(host.folder() + "out" + std::to_string(n)); }
    std::string err(int n) const { return readFile(host.folder() + "err" + std::to_string(n)); }
    /// The exit code of `pid` once it ended within `limitMs`; -2 (and the process killed) when it did not.
    static int exitWithin(RunningProgram& program, int limitMs) {
        const auto end = program.wait(limitMs);
        if (!end) {
            program.kill();
            return -2;
        }
        return end->exitCode;
    }
    /// Drawing name to status as the project file holds them.
    std::map<std::string, std::string> statuses() const {
        std::map<std::string, std::string> result;
        bool inList = false;
        for (const std::string& line : platform::splitLines(readFile(project))) {
            if (line == "[FileList]" || line == "[FILELIST]") inList = true;
            const auto fields = platform::split(line, '\t');
            if (inList && fields.size() >= 2) result[fields[0]] = fields.size() > 2 ? fields[2] : "";
        }
        return result;
    }

    StandinHost host;
    const std::string folder = host.folder() + "proj/";
    std::string project;

  private:
    /// Killed at the end of the test unless they ended before.
    std::vector<std::unique_ptr<RunningProgram>> programs_;
};

TEST_F(RunnerFaults, KilledRunnersHostEndsAndTheNextRunnerCleansUpAndNamesItsDrawing) {
    RunningProgram& first = start("tallyrun", {"/RUN", project});
    ASSERT_TRUE(first.started()) << first.error();
    // What the first runner does, as its record on this computer tells it.
    trRunnerState state;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const trRunnerState& r : trLiveRunners())
                if (r.runner == first.pid() && r.host != 0) state = r;
            return state.host != 0 && out(1).find("Drawing succefully opened") != std::string::npos;
        },
        20000))
        << out(1) << err(1);
    EXPECT_EQ(state.drawing, folder + "A.dwg");
    const ProcessId firstHost = state.host;
    const std::string startScript = host.folder() + "tmp/Tallyrun" + std::to_string(first.pid()) + ".scr";
    const std::string logFolder = trRunnerLogFolder(first.pid());
    ASSERT_TRUE(fs::exists(startScript));
    ASSERT_TRUE(fs::exists(logFolder));

    first.kill();
    EXPECT_TRUE(waitUntil([&] { return !vexaProcessAlive(firstHost); }, 5000))
        << "the host outlived its runner";
    EXPECT_EQ(statuses()["A.dwg"], "Starting Vexa...");

    RunningProgram& second = start("tallyrun", {"/RUN", project});
    ASSERT_NE(exitWithin(second, 60000), -2) << out(2) << err(2);
    EXPECT_EQ(statuses()["B.dwg"], "done");
    EXPECT_EQ(statuses()["A.dwg"], "Starting Vexa...");
    EXPECT_NE(out(2).find("Left in progress by a runner that has ended: " + folder +
                          "A.dwg. To run them again: "
                          "tallyrun-project reset --in-progress \"" +
                          project + "\""),
              std::string::npos)
        << out(2);
    // Nothing of the first runner is left.
    EXPECT_FALSE(fs::exists(startScript));
    EXPECT_FALSE(fs::exists(logFolder));
    EXPECT_FALSE(fs::exists(trRunRecordFolder() + std::to_string(first.pid()) + ".run"));
    EXPECT_FALSE(fs::exists(platform::desktop::socketPath(firstHost)));
    EXPECT_FALSE(platform::NamedSharedMemory::exists(trcatch::blockName(firstHost)));
    EXPECT_FALSE(platform::NamedSharedMemory::exists(trcatch::mutexName(firstHost)));

    RunningProgram& reset = start("tallyrun-project", {"reset", "--in-progress", project});
    EXPECT_EQ(reset.exitCode(), 0) << err(3);
    EXPECT_EQ(out(3), folder + "A.dwg\n");
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", ""}, {"B.dwg", "done"}}));
}

TEST_F(RunnerFaults, StopWhileWaitingForProjectAccessIsHonouredAtOnce) {
    // Another runner holds the project for good.
    ProjectLockState held;
    ASSERT_TRUE(ProjectFileOpen(project, held));
    RunningProgram& runner = start("tallyrun", {"/RUN", project});
    // Its run has begun once its record is there; it then waits for the project.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto live = trLiveRunners();
            return std::any_of(live.begin(), live.end(),
                               [&](const auto& r) { return r.runner == runner.pid(); });
        },
        30000))
        << out(1) << err(1);
    platform::clock().sleepMs(1000);
    ::kill(runner.pid(), SIGTERM);
    // Without the stop it would wait twenty minutes for the project.
    EXPECT_NE(exitWithin(runner, 10000), -2) << out(1) << err(1);
    ProjectFileClose(held);
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", ""}, {"B.dwg", ""}}));
}

TEST_F(RunnerFaults, ProjectWhoseLockFileCannotBeCreatedIsToldAtOnceWithTheReason) {
    // A folder where the lock file would go: no waiting makes room for it.
    fs::create_directories(trLockFilePath(project));
    RunningProgram& runner = start("tallyrun", {"/RUN", project});
    EXPECT_NE(exitWithin(runner, 30000), -2) << out(1) << err(1);
    const std::string told = out(1) + err(1);
    EXPECT_NE(told.find("Unable to get the next available drawing"), std::string::npos) << told;
    EXPECT_NE(told.find(trLockFilePath(project)), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(EISDIR)), std::string::npos) << told;
}

}  // namespace
}  // namespace tallyrun
