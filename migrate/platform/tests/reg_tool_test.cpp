// Tests of the migrate-reg commands: reg-style output, exit codes and error messages.
#include "migrate/platform/reg_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "migrate/platform/registry.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::TempFolder;

// Each test gets a fresh temp folder and a Registry rooted in it. run feeds the same store to
// runRegTool and keeps the exit code, stdout and stderr, so a test can check all three after each
// command.
class RegToolTest : public ::testing::Test {
  protected:
    TempFolder dir;
    Registry store{dir.path()};
    std::string out, err;

    // out and err are overwritten on every call, so they only hold the latest command's text.
    int run(const std::vector<std::string>& args) {
        std::ostringstream o, e;
        const int code = runRegTool(args, store, o, e);
        out = o.str();
        err = e.str();
        return code;
    }
};

TEST_F(RegToolTest, AddThenQueryPrintsKeyValuesAndSubKeys) {
    const std::string key = "HKCU\\Software\\Korvel\\Tallyrun";
    // The data "0x2" is read as hexadecimal, and query prints it back the same way.
    EXPECT_EQ(run({"add", key, "/v", "VexaStartDirMode", "/t", "REG_DWORD", "/d", "0x2"}), 0);
    EXPECT_EQ(out, "The operation completed successfully.\n");
    // /ve sets the key's default value, which query lists as "(Default)".
    EXPECT_EQ(run({"add", key, "/ve", "/d", "main"}), 0);
    // Command and option names ignore case. Without /t the value is stored as REG_SZ, as the query
    // below shows.
    EXPECT_EQ(run({"ADD", key, "/V", "VexaStartDir", "/D", "/p/x y"}), 0);
    // An add with only a key creates an empty sub key.
    EXPECT_EQ(run({"add", key + "\\Recent File List"}), 0);
    // A lowercase long root name and forward slashes are accepted, and output uses the stored
    // spelling. Here the values print in the order they were added, then each sub key prints as
    // its own header.
    EXPECT_EQ(run({"query", "hkey_current_user/Software/Korvel/Tallyrun"}), 0);
    EXPECT_EQ(out,
              "\nHKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\n"
              "    VexaStartDirMode    REG_DWORD    0x2\n"
              "    (Default)    REG_SZ    main\n"
              "    VexaStartDir    REG_SZ    /p/x y\n"
              "\nHKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\\Recent File List\n");
    // The /v name matches without regard to case and is echoed as typed, followed by a blank line.
    EXPECT_EQ(run({"query", key, "/v", "vexastartdir"}), 0);
    EXPECT_EQ(out,
              "\nHKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\n    vexastartdir    REG_SZ    /p/x y\n\n");
    EXPECT_EQ(run({"delete", key, "/v", "VexaStartDir", "/f"}), 0);
    EXPECT_EQ(run({"query", key, "/v", "VexaStartDir"}), 1);
    EXPECT_EQ(err, "ERROR: The system was unable to find the specified registry key or value.\n");
}

TEST_F(RegToolTest, ExportAndImportThroughFiles) {
    EXPECT_EQ(run({"add", "HKLM\\Software\\Korvel\\Vexa", "/v", "VexaLocation", "/d", "/opt/vexa"}), 0);
    const std::string file = dir / "vexa.reg";
    // The exported file holds the whole subtree, so importing it after the delete below brings the
    // value back.
    EXPECT_EQ(run({"export", "HKEY_LOCAL_MACHINE\\Software\\Korvel", file, "/y"}), 0);
    EXPECT_EQ(run({"delete", "HKLM\\Software\\Korvel", "/f"}), 0);
    EXPECT_EQ(run({"import", file}), 0);
    EXPECT_EQ(store.getString("HKLM\\Software\\Korvel\\Vexa", "VexaLocation"), "/opt/vexa");
}

// Every case must exit 1, start err with the listed text and leave out empty. For example,
// 4294967296 is one more than the largest 32-bit value, and "12x" has a non-digit tail.
TEST_F(RegToolTest, ErrorsExitNonZeroWithAClearMessage) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "ERROR: no command given"},
        {{"copy", "HKCU\\A"}, "ERROR: unknown command \"copy\""},
        {{"query"}, "ERROR: invalid syntax"},
        {{"query", "HKEY_USERS\\A"}, "ERROR: invalid key name \"HKEY_USERS\\A\""},
        {{"query", "HKCU\\Missing"},
         "ERROR: The system was unable to find the specified registry key or value."},
        {{"add", "HKCU\\A", "/v"}, "ERROR: option /v needs a value"},
        {{"add", "HKCU\\A", "/v", "N", "/t", "REG_DWORD", "/d", "12x"},
         "ERROR: invalid REG_DWORD data \"12x\""},
        {{"add", "HKCU\\A", "/v", "N", "/t", "REG_DWORD", "/d", "4294967296"},
         "ERROR: REG_DWORD data out of range"},
        {{"add", "HKCU\\A", "/v", "N", "/t", "REG_BINARY", "/d", "00"}, "ERROR: unsupported type REG_BINARY"},
        {{"add", "HKCU\\A", "/d", "x"}, "ERROR: /t and /d need /v NAME or /ve"},
        {{"delete", "HKCU\\Missing"}, "ERROR: key not found: HKEY_CURRENT_USER\\Missing"},
        {{"import", dir / "none.reg"}, "ERROR: cannot read " + (dir / "none.reg")},
        {{"export", "HKCU\\Missing", dir / "x.reg"}, "ERROR: key not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.error;
        EXPECT_TRUE(err.starts_with(c.error)) << err;
        EXPECT_EQ(out, "");
    }
    // None of the failing commands, including the failed adds under HKCU, created the store file
    // for that root.
    EXPECT_FALSE(std::filesystem::exists(dir / "HKEY_CURRENT_USER.reg"));
}

// The built program runs as a child with MIGRATE_REGISTRY naming the fixture's folder. The
// fixture's own store then reads what the child wrote, so both go through the same files.
TEST_F(RegToolTest, ProgramUsesTheStoreNamedInTheEnvironment) {
    migrate::testing::RunOptions options;
    options.environment = {"MIGRATE_REGISTRY=" + dir.path()};
    const std::string tool = migrate::testing::builtProgram("migrate-reg");
    const auto added = migrate::testing::runProgram(
        tool,
        {"add", "HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun", "/v", "Mode", "/t", "REG_DWORD", "/d", "3"},
        options);
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(store.getValue("HKCU\\Software\\Korvel\\Tallyrun", "Mode"), RegValue::dword(3));
    // The program exits 1 for a missing key, just as runRegTool returns 1.
    EXPECT_EQ(migrate::testing::runProgram(tool, {"query", "HKCU\\Nothing"}, options).exitCode, 1);
}

}  // namespace
}  // namespace platform
