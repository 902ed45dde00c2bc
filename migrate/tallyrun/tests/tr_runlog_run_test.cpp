// The run log in real runs of the engine against stand-in hosts: a project kept with network names, and a
// host installation without a profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/registry.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tests/tr_run_fixture.h"

namespace tallyrun {
namespace {

using testing::EngineRun;
namespace fs = std::filesystem;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

class RunLogRun : public EngineRun {
  protected:
    ~RunLogRun() override {
        ::unsetenv("MIGRATE_MOUNTS");
        ::unsetenv("MIGRATE_SHARES");
        qztNet::refreshTables();
    }
};

TEST_F(RunLogRun, ProjectKeptWithNetworkNamesRunsAndLogsAtTheLocalPaths) {
    // The project folder is the network share //srv/proj mounted here.
    const std::string mounts =
        host.write("mounts", "//srv/proj " + folder.substr(0, folder.size() - 1) + " cifs rw 0 0\n");
    ::setenv("MIGRATE_MOUNTS", mounts.c_str(), 1);
    ::setenv("MIGRATE_SHARES", host.write("smb.conf", "").c_str(), 1);
    qztNet::refreshTables();
    host.logOn();
    const std::string path = project("-LAYER NEW Walls\n\nSAVE\n", {"A.dwg", "B.dwg"});
    // Every name in the project in network form, as "UseUNC" writes them.
    std::string text = testing::readFile(path);
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
        text.replace(at, folder.size(), "//srv/proj/");
    host.write("proj/Plan.scp", text);
    ASSERT_NE(text.find("ScrLogFile=//srv/proj/Plan.log"), std::string::npos) << text;

    run(path);
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", "done"}, {"B.dwg", "done"}}));
    const std::string log = runLogText();
    EXPECT_EQ(count(log, "[ Status summary ]"), 2);
    EXPECT_EQ(count(log, "    UNC path: \t//srv/proj/\r\n"), 4);  // project and drawing of each block
    EXPECT_EQ(count(log, "Command: SAVE"), 2);
    EXPECT_FALSE(fs::exists("//srv/proj/Plan.log"));
    for (const auto& e : events) EXPECT_FALSE(e.text.starts_with("Cannot write the run log")) << e.text;
    expectNothingLeft();
}

TEST_F(RunLogRun, RunLogThatCannotBeWrittenIsToldOnceInTheRunWindow) {
    const std::string path = project("QUIT\n", {"A.dwg"});
    fs::create_directories(folder + "Plan.log");  // a folder where the run log should be
    run(path);
    EXPECT_EQ(statuses()["A.dwg"], "done");
    int told = 0;
    for (const auto& e : events)
        if (e.text.starts_with("Cannot write the run log " + folder + "Plan.log: ")) ++told;
    EXPECT_EQ(told, 1);
    EXPECT_NE(view.fields.trStatus.find("Cannot write the run log"), std::string::npos);
}

TEST_F(RunLogRun, WithoutAHostProfileEachDrawingStillGetsItsBlock) {
    platform::Registry::user().deleteValue(
        std::string(hostapi::kUserRootKey) + "\\R16.0\\VEXA-1601\\Profiles", "");
    run(project("-LAYER NEW Walls\n\n", {"A.dwg", "B.dwg"}));
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"A.dwg", "done"}, {"B.dwg", "done"}}));
    const std::string log = runLogText();
    EXPECT_EQ(count(log, "[ Status summary ]"), 2);
    EXPECT_EQ(count(log, "Drawing name: \tA.dwg"), 1);
    EXPECT_EQ(count(log, "\r\ndone\r\n"), 2);
}

}  // namespace
}  // namespace tallyrun
