// The program: "tallyrun /RUN" with a project it cannot open or run, with a drawing that is missing, and
// three runners sharing one project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "migrate/platform/text.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/standin_host.h"

namespace tallyrun {
namespace {

using migrate::testing::readFile;
using migrate::testing::RunningProgram;
using migrate::testing::StandinHost;
namespace fs = std::filesystem;

/// Starts `tallyrun` with `args`, its standard output and error going to files.
std::unique_ptr<RunningProgram> startRunner(const std::vector<std::string>& args, const std::string& out,
                                            const std::string& err) {
    platform::ProcessStart how;
    how.stdoutFile = out;
    how.stderrFile = err;
    return std::make_unique<RunningProgram>(migrate::testing::builtProgram("tallyrun"), args, how);
}

/// Waits (at most two minutes) for a runner to end; its exit code, -1 when it had to be killed.
int exitCode(RunningProgram& runner) {
    const auto end = runner.wait(120000);
    return end ? end->exitCode : -1;
}

class Program : public ::testing::Test {
  protected:
    Program() {
        fs::create_directories(host.folder() + "tmp");
        ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);
    }
    ~Program() override { ::unsetenv("TMPDIR"); }

    /// Writes the project "Plan.scp" in `folder` with the script "Script.scr" (unless `script` is empty) and
    /// the drawings of `rows` (name, status), each drawing written unless it is named in `missing`; its full
    /// path.
    std::string project(const std::string& script,
                        const std::vector<std::pair<std::string, std::string>>& rows,
                        const std::vector<std::string>& missing = {}) {
        fs::create_directories(folder);
        if (!script.empty()) host.write("proj/Script.scr", script);
        std::string text = "[General]\r\nComplete=0\r\nScriptFile=" + folder +
                           "Script.scr\r\nTimeOut=20\r\nScrLogON=-1\r\n"
                           "ScrLogFile=Plan.log\r\nUseUNC=0\r\n\r\n\r\n\r\n\r\n\r\n[FileList]\r\n";
        for (const auto& [name, status] : rows) {
            if (std::find(missing.begin(), missing.end(), name) == missing.end())
                host.write("proj/" + name, "VEXA DRAWING 1\n");
            text += name + "\t" + folder + "\t" + status + "\r\n";
        }
        return host.write("proj/Plan.scp", text);
    }

    struct Outcome {
        int exitCode = -1;
        std::string out, err;
    };
    /// Runs `tallyrun` with `args` to its end.
    Outcome runTallyrun(const std::vector<std::string>& args) {
        Outcome outcome;
        const auto runner = startRunner(args, host.folder() + "out", host.folder() + "err");
        if (!runner->started()) return outcome;
        outcome.exitCode = exitCode(*runner);
        outcome.out = readFile(host.folder() + "out");
        outcome.err = readFile(host.folder() + "err");
        return outcome;
    }

    StandinHost host;
    const std::string folder = host.folder() + "proj/";
};

TEST_F(Program, ProjectThatCannotBeOpenedIsToldAndNothingRuns) {
    const std::string missing = host.folder() + "nowhere/Plan.scp";
    const auto runner = startRunner({"/run", missing}, host.folder() + "out", host.folder() + "err");
    ASSERT_TRUE(runner->started()) << runner->error();
    EXPECT_EQ(exitCode(*runner), 1);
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
    const Case cases[] = {
        {"every drawing has a status",
         "QUIT\n",
         {{"A.dwg", "done"}, {"B.dwg", "Skip"}},
         "The project status is complete because there are no drawings available for processing."},
        {"the script is missing", "", {{"A.dwg", ""}}, "Cannot find scriptfile: " + folder + "Script.scr"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        const std::string path = project(c.script, c.rows);
        const std::string before = readFile(path);
        const Outcome outcome = runTallyrun({"/RUN", path});
        EXPECT_EQ(outcome.exitCode, 1) << c.what;
        EXPECT_NE(outcome.err.find("Unable to run project:"), std::string::npos)
            << c.what << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.told), std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.what;
        EXPECT_EQ(readFile(path), before) << c.what;
    }
}

TEST_F(Program, MissingDrawingIsReportedMarkedAndTheOthersRun) {
    const std::string path =
        project("-LAYER NEW Processed\n\nQUIT\n", {{"Gone.dwg", ""}, {"Here.dwg", ""}}, {"Gone.dwg"});
    const Outcome outcome = runTallyrun({"/RUN", path});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(
        outcome.err.find("The following files to be processed were not found: \n" + folder + "Gone.dwg"),
        std::string::npos)
        << outcome.err;
    // Every event is a line with the runner's process id and the drawing it is recorded for.
    const std::string notFound = "*error* - Drawing not found: " + folder + "Gone.dwg";
    EXPECT_NE(outcome.out.find("] Gone.dwg: " + notFound + "\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("] Here.dwg: done\n"), std::string::npos) << outcome.out;
    // Then the drawing list with the statuses.
    const std::size_t list = outcome.out.find("] Drawings of " + path + ":\n");
    ASSERT_NE(list, std::string::npos) << outcome.out;
    const std::string table = outcome.out.substr(list);
    EXPECT_NE(table.find("]   " + folder + "Gone.dwg  " + notFound + "\n"), std::string::npos) << table;
    EXPECT_NE(table.find("]   " + folder + "Here.dwg  done\n"), std::string::npos) << table;
}

TEST_F(Program, ThreeRunnersShareThirtyDrawingsEachProcessedOnce) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 1; i <= 30; ++i) rows.emplace_back("D" + std::to_string(i) + ".dwg", "");
    // The script ends the host itself, as user scripts often do, so that no drawing waits for a shutdown.
    const std::string project = this->project("-LAYER NEW Processed\n\nQUIT\n", rows);

    std::vector<std::unique_ptr<RunningProgram>> runners;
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
            if (at != std::string::npos) ++started[line.substr(line.find(' ') + 1, at - line.find(' ') - 1)];
        }
    }
    ASSERT_EQ(started.size(), 30u);
    for (const auto& [name, times] : started) EXPECT_EQ(times, 1) << name;

    const std::string saved = readFile(project);
    for (int i = 1; i <= 30; ++i)
        EXPECT_NE(saved.find("D" + std::to_string(i) + ".dwg\t" + folder + "\tdone"), std::string::npos) << i;
    EXPECT_NE(saved.find("Complete=-1"), std::string::npos);
    const std::string log = readFile(folder + "Plan.log");
    int blocks = 0;
    for (std::size_t at = 0; (at = log.find("Drawing name: \t", at)) != std::string::npos; ++at) ++blocks;
    EXPECT_EQ(blocks, 30);
}

}  // namespace
}  // namespace tallyrun
