// Tests of processes against real children, and of the identity of this user and computer.
#include "migrate/platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "migrate/platform/clock.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::readFile;
using migrate::testing::TempFolder;

// The shell takes the element after the script, "sh", as $0, so $1 is "a b" and $2 is "\"q\"". The
// args file therefore shows that a space and embedded quotes reach the child inside single
// arguments, neither split nor stripped.
TEST(Process, StartsWithArgumentsInTheStartFolder) {
    TempFolder dir;
    std::string error;
    const ProcessId pid =
        createProcess("sh", {"-c", "pwd > out; printf '%s|%s' \"$1\" \"$2\" > args", "sh", "a b", "\"q\""},
                      dir.path(), &error);
    ASSERT_NE(pid, 0) << error;
    EXPECT_NE(pid, currentProcessId());
    // The second argument is the limit in milliseconds, so this waits up to ten seconds for the
    // short shell to end.
    ASSERT_TRUE(waitForExit(pid, 10000, 5));
    // The expected text uses the canonical form of the folder, so a temp path reached through a
    // symlink still matches what pwd prints.
    EXPECT_EQ(readFile(dir / "out"), std::filesystem::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(readFile(dir / "args"), "a b|\"q\"");
}

TEST(Process, MissingProgramOrFolderIsAnError) {
    TempFolder dir;
    std::string error;
    // A program path that does not exist fails with 0. The error names that path after "cannot
    // start" and carries the system's text for a missing file.
    EXPECT_EQ(createProcess(dir / "no-such-program", {}, "", &error), 0);
    EXPECT_NE(error.find("cannot start " + (dir / "no-such-program")), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // A bare name is looked up on PATH, and a name found nowhere also fails with 0.
    EXPECT_EQ(createProcess("no-such-program-korvel", {}, "", &error), 0);
    // An existing program still fails when the start folder is missing, and the error names the
    // folder after "in".
    EXPECT_EQ(createProcess("true", {}, dir / "missing", &error), 0);
    EXPECT_NE(error.find("in " + (dir / "missing")), std::string::npos) << error;
}

TEST(Process, AliveWaitAndTerminateARunningChild) {
    std::string error;
    const ProcessId pid = createProcess("sleep", {"30"}, "", &error);
    ASSERT_NE(pid, 0) << error;
    EXPECT_TRUE(processAlive(pid));
    const auto start = clock().nowMs();
    // The child sleeps 30 s, so a 150 ms wait must return false. The elapsed check proves the wait
    // used the whole limit instead of returning early.
    EXPECT_FALSE(waitForExit(pid, 150, 20));
    EXPECT_GE(clock().nowMs() - start, 150);
    EXPECT_TRUE(terminateProcess(pid));
    EXPECT_FALSE(processAlive(pid));
    // Once terminated, the child counts as ended, so a wait with limit 0 succeeds at once.
    EXPECT_TRUE(waitForExit(pid, 0));
    // 0 is the value createProcess returns on failure, and it is never reported alive.
    EXPECT_FALSE(processAlive(0));
}

TEST(Process, EndedChildIsReapedAndNoLongerAlive) {
    std::string error;
    const ProcessId pid = createProcess("sh", {"-c", "exit 3"}, "", &error);
    ASSERT_NE(pid, 0) << error;
    // The exit status 3 does not matter here: waitForExit only reports that the child ended.
    EXPECT_TRUE(waitForExit(pid, 10000, 5));
    EXPECT_FALSE(processAlive(pid));
    EXPECT_TRUE(processAlive(currentProcessId()));  // not a child of ours, still seen
}

TEST(Process, WaitWithoutLimitUsesTheProcessClock) {
    std::string error;
    const ProcessId pid = createProcess("sleep", {"0.2"}, "", &error);
    ASSERT_NE(pid, 0) << error;
    // A limit of -1 waits until the child ends. The 0.2 s sleep keeps that short.
    EXPECT_TRUE(waitForExit(pid, -1, 10));
}

// A program is found on PATH only as an executable file; a name with a '/' is taken as it is.
TEST(Process, FindProgramLooksForAnExecutableFileOnPath) {
    TempFolder dir("findprogram");
    const std::string bin = dir / "bin";
    // The first PATH entry holds a folder named tool, which the search must pass over.
    std::filesystem::create_directories(bin + "/tool");  // a folder by the name comes first: skipped
    migrate::testing::writeFile(dir / "other/tool", "#!/bin/sh\n");
    std::filesystem::permissions(dir / "other/tool", std::filesystem::perms::owner_all);
    migrate::testing::writeFile(dir / "plain", "not executable");
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin + "::" + (dir / "other") + "/").c_str(), 1);
    EXPECT_EQ(findProgram("tool"), dir / "other/tool");
    EXPECT_EQ(findProgram("missing"), "");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(findProgram(dir / "other/tool"), dir / "other/tool");
    // plain was written without execute permission, so it is refused even when named by path.
    EXPECT_EQ(findProgram(dir / "plain"), "");
    EXPECT_EQ(findProgram(""), "");
}

TEST(Identity, TempFolderEndsInSlashAndFollowsTmpdir) {
    ::setenv("TMPDIR", "/var/tmp", 1);
    // The TMPDIR value comes back with a slash appended. Without TMPDIR the result falls back to
    // /tmp/.
    EXPECT_EQ(tempFolder(), "/var/tmp/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(tempFolder(), "/tmp/");
    ::setenv("USERDOMAIN", "KORVEL", 1);
    EXPECT_EQ(userDomain(), "KORVEL");
    ::unsetenv("USERDOMAIN");
    EXPECT_EQ(userDomain(), "");
    EXPECT_FALSE(loginName().empty());
    EXPECT_FALSE(computerName().empty());
    // The computer name has no '.', so any domain part is left off.
    EXPECT_EQ(computerName().find('.'), std::string::npos);
}

}  // namespace
}  // namespace platform
