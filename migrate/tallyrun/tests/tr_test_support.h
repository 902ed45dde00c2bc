// Shared fixtures of the runner's project tests: a private registry store and network tables in a temporary
// folder, scripted message boxes, and running a built program.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "migrate/platform/scripted_ui.h"
#include "migrate/platform/tests/temp_folder.h"
#include "migrate/tallyrun/qzt_net.h"

namespace tallyrun::testing {

using platform::testing::builtProgram;
using platform::testing::readText;
using platform::testing::TempFolder;
using platform::testing::writeText;

/// What a program run by runProgram did.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs a program built beside the tests with `arguments` (each single-quoted for the shell), its output
/// collected through files in `folder`.
inline ProgramRun runProgram(const std::string& folder, const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::string command = "'" + builtProgram(program) + "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    const std::string out = folder + "/run.out", err = folder + "/run.err";
    const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    ProgramRun run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readText(out);
    run.err = readText(err);
    return run;
}

/// A test with its own folder, its own registry store inside it, empty network tables (or those it writes
/// into `mounts` and `shares`) and scripted message boxes.
class IsolatedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("MIGRATE_REGISTRY", (tmp / "registry").c_str(), 1);
        ::setenv("MIGRATE_MOUNTS", mounts.c_str(), 1);
        ::setenv("MIGRATE_SHARES", shares.c_str(), 1);
        writeText(mounts, "");
        writeText(shares, "");
        qztNet::refreshTables();
        platform::setUi(&ui);
    }
    void TearDown() override { platform::setUi(nullptr); }

    TempFolder tmp;
    const std::string mounts = tmp / "mounts";
    const std::string shares = tmp / "smb.conf";
    platform::ScriptedUi ui;
};

}  // namespace tallyrun::testing
