// Shared fixtures of the runner's project tests: a temporary folder, a private registry store, scripted
// boxes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/qzt_net.h"

namespace tallyrun::testing {

/// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-project-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder with a trailing '/'.
    std::string folder() const { return path_ + "/"; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// A program built beside the tests.
inline std::string builtProgram(const std::string& name) {
    const char* dir = std::getenv("KORVEL_BIN_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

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
