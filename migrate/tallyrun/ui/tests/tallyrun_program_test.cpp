// The program: "tallyrun /RUN" with a project it cannot open, and three runners sharing one project.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tests/standin_host.h"

namespace tallyrun {
namespace {

using testing::StandinHost;
namespace fs = std::filesystem;

/// Starts `tallyrun` with `args`, its standard output and error going to files.
pid_t startRunner(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    return StandinHost::spawn(StandinHost::binDir() + "tallyrun", args, out, err);
}

class Program : public ::testing::Test {
  protected:
    Program() {
        fs::create_directories(host.folder() + "tmp");
        ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);
    }
    ~Program() override { ::unsetenv("TMPDIR"); }

    StandinHost host;
};

TEST_F(Program, ProjectThatCannotBeOpenedIsToldAndNothingRuns) {
    const std::string missing = host.folder() + "nowhere/Plan.scp";
    const pid_t runner = startRunner({"/run", missing}, host.folder() + "out", host.folder() + "err");
    ASSERT_NE(runner, 0);
    EXPECT_EQ(StandinHost::waitExit(runner), 1);
    EXPECT_NE(host.read(host.folder() + "err").find("Open error - Could not find file: " + missing),
              std::string::npos);
    EXPECT_EQ(host.read(host.folder() + "out"), "");
}

TEST_F(Program, ThreeRunnersShareThirtyDrawingsEachProcessedOnce) {
    const std::string folder = host.folder() + "proj/";
    fs::create_directories(folder);
    // The script ends the host itself, as user scripts often do, so that no drawing waits for a shutdown.
    host.write("proj/Script.scr", "-LAYER NEW Processed\n\nQUIT\n");
    std::string text = "[General]\r\nComplete=0\r\nScriptFile=" + folder +
                       "Script.scr\r\nTimeOut=20\r\nScrLogON=-1\r\n"
                       "ScrLogFile=Plan.log\r\nUseUNC=0\r\n\r\n\r\n\r\n\r\n\r\n[FileList]\r\n";
    for (int i = 1; i <= 30; ++i) {
        const std::string name = "D" + std::to_string(i) + ".dwg";
        host.write("proj/" + name, "VEXA DRAWING 1\n");
        text += name + "\t" + folder + "\t\r\n";
    }
    const std::string project = host.write("proj/Plan.scp", text);

    std::vector<pid_t> runners;
    for (int r = 0; r < 3; ++r) {
        const std::string n = std::to_string(r);
        runners.push_back(
            startRunner({"/RUN", project}, host.folder() + "out" + n, host.folder() + "err" + n));
        ASSERT_NE(runners.back(), 0);
    }
    std::map<std::string, int> started;
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(StandinHost::waitExit(runners[r]), 0);
        for (const std::string& line :
             platform::splitLines(host.read(host.folder() + "out" + std::to_string(r)))) {
            const auto at = line.find(": Starting Vexa...");
            if (at != std::string::npos) ++started[line.substr(line.find(' ') + 1, at - line.find(' ') - 1)];
        }
    }
    ASSERT_EQ(started.size(), 30u);
    for (const auto& [name, times] : started) EXPECT_EQ(times, 1) << name;

    const std::string saved = host.read(project);
    for (int i = 1; i <= 30; ++i)
        EXPECT_NE(saved.find("D" + std::to_string(i) + ".dwg\t" + folder + "\tdone"), std::string::npos) << i;
    EXPECT_NE(saved.find("Complete=-1"), std::string::npos);
    const std::string log = host.read(folder + "Plan.log");
    int blocks = 0;
    for (std::size_t at = 0; (at = log.find("Drawing name: \t", at)) != std::string::npos; ++at) ++blocks;
    EXPECT_EQ(blocks, 30);
}

}  // namespace
}  // namespace tallyrun
