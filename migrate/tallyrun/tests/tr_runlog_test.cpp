// Tests of the run log: the drawing's block byte by byte, host logs, the host's log setting switched and
// restored, and a run log that cannot be written.
#include "migrate/tallyrun/tr_runlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "migrate/platform/clock.h"
#include "migrate/platform/process.h"
#include "migrate/platform/registry.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tests/tr_test_support.h"
#include "migrate/tallyrun/tr_runlog_setting.h"

namespace fs = std::filesystem;

namespace tallyrun {
namespace {

// The profile key that SetUp makes current through the CurVer chain; its subkeys hold the host's
// log setting.
const std::string kProfileKey = "HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\R16.0\\VEXA-1\\Profiles\\Main";

using testing::readFile;

// Creates the parent folders first, because the temporary log and project paths lie in folders
// that do not exist yet.
void writeFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    testing::writeFile(path, content);
}

class RunLog : public testing::IsolatedTest {
  protected:
    // The run log's UNC lines come from smb.conf, which shares root_/projects as "proj" under its
    // NetBIOS name; the mounts table is empty. refreshTables reloads both. The registry gets the
    // CurVer chain to profile Main, a host temp folder, and the user's own log setting: a log path
    // with LogFileOpen 0. That setting is what the tests expect back after each switch.
    void SetUp() override {
        IsolatedTest::SetUp();
        // tmp / "" ends in a separator, which pop_back drops, so root_ has no trailing slash.
        root_ = tmp / "";
        root_.pop_back();
        setenv("MIGRATE_MOUNTS", (root_ + "/mounts").c_str(), 1);
        setenv("MIGRATE_SHARES", (root_ + "/smb.conf").c_str(), 1);
        writeFile(root_ + "/mounts", "");
        writeFile(root_ + "/smb.conf",
                  "[global]\nnetbios name = KORVELPC\n[proj]\npath = " + root_ + "/projects\n");
        qztNet::refreshTables();

        platform::Registry reg = platform::Registry::user();
        using platform::RegValue;
        reg.setValue("HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa", "CurVer", RegValue::str("R16.0"));
        reg.setValue("HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa\\R16.0", "CurVer", RegValue::str("VEXA-1"));
        reg.setValue("HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\R16.0\\VEXA-1\\Profiles", "",
                     RegValue::str("Main"));
        reg.setValue(kProfileKey + "\\General Configuration", "TempDirectory",
                     RegValue::str(root_ + "/hosttemp/"));
        reg.setValue(kProfileKey + "\\Editor Configuration", "LogFilePath",
                     RegValue::str("/home/u/vexalogs/"));
        reg.setValue(kProfileKey + "\\General", "LogFileOpen", RegValue::dword(0));

        project_ = root_ + "/projects/Plan.scp";
        writeFile(project_, "[Project]\r\n");
        log_.setProject(project_);
        log_.setLogging(true, "run.log");
        log_.setDrawing(root_ + "/projects/dwg/a.dwg");
        // The log's waits then advance this virtual clock instead of sleeping, which lets the
        // unwritable-log test measure the retries.
        platform::setClock(&clock_);
    }
    // The clock is cleared before the base teardown.
    void TearDown() override {
        platform::setClock(nullptr);
        IsolatedTest::TearDown();
    }

    // Joins path and open flag as "path|open", for example "/home/u/vexalogs/|0".
    std::string hostLogSetting() const {
        platform::Registry reg = platform::Registry::user();
        return reg.getString(kProfileKey + "\\Editor Configuration", "LogFilePath") + "|" +
               reg.getString(kProfileKey + "\\General", "LogFileOpen");
    }

    // The 17 header lines are two blank lines, two rows of 79 dashes, then project name, local
    // path and UNC path. Next come a blank line, drawing name, local path, UNC path and another
    // blank line. Computer, blank, user and blank follow, and the status summary rule closes the
    // header.
    std::string header() const {
        const std::string dashes(79, '-');
        return "\r\n"
               "\r\n" +
               dashes + "\r\n" + dashes + "\r\n" +
               "Project name: \tPlan.scp\r\n"
               "  Local path: \t" +
               root_ +
               "/projects/\r\n"
               "    UNC path: \t//KORVELPC/proj/\r\n"
               "\r\n"
               "Drawing name: \ta.dwg\r\n"
               "  Local path: \t" +
               root_ +
               "/projects/dwg/\r\n"
               "    UNC path: \t//KORVELPC/proj/dwg/\r\n"
               "\r\n"
               "Processed by Computer:\t" +
               platform::computerName() +
               "\r\n"
               "\r\n"
               "User name:\t" +
               platform::loginName() +
               "\r\n"
               "\r\n"
               "[ Status summary ]-------------------------------------------------------------\r\n";
    }

    std::string root_, project_;
    platform::VirtualClock clock_{0};
    trRunLog log_;
};

// On then Off with nothing added writes only the header.
TEST_F(RunLog, DrawingWithoutEventsOrHostLogGivesTheSeventeenHeaderLines) {
    ASSERT_TRUE(log_.VexaTempLogOn());
    ASSERT_TRUE(log_.VexaTempLogOff());
    // A run-log name without a folder lies in the project's folder.
    EXPECT_EQ(readFile(root_ + "/projects/run.log"), header());
}

// The temporary folder is Tallyrun<pid>/ under the profile's TempDirectory. Events come first,
// then one blank line, then each host log with its lines turned to CRLF. The first line of each
// later log becomes an empty line, as "[Vexa log 2]" does here. After Off, the folder and both
// lists are emptied.
TEST_F(RunLog, EventsThenHostLogsWithLaterFirstLinesEmptied) {
    ASSERT_TRUE(log_.VexaTempLogOn());
    const std::string folder = log_.tempLogFolder();
    EXPECT_EQ(folder, root_ + "/hosttemp/Tallyrun" + std::to_string(platform::currentProcessId()) + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    writeFile(folder + "vexa.log", "[Vexa log 1]\nOpened a.dwg\r\n");
    writeFile(folder + "vexa2.log", "[Vexa log 2]\r\nSaved a.dwg");
    log_.addEvent("Starting Vexa...");
    log_.addEvent("done");
    log_.addHostLog(folder + "vexa.log");
    log_.addHostLog(folder + "vexa2.log");
    ASSERT_TRUE(log_.VexaTempLogOff());

    EXPECT_EQ(readFile(root_ + "/projects/run.log"), header() +
                                                         "Starting Vexa...\r\n"
                                                         "done\r\n"
                                                         "\r\n"
                                                         "[Vexa log 1]\r\n"
                                                         "Opened a.dwg\r\n"
                                                         "\r\n"
                                                         "Saved a.dwg\r\n");
    EXPECT_FALSE(fs::exists(folder)) << "the temporary folder goes with its files";
    EXPECT_TRUE(trListEmpty(log_.events()));
    EXPECT_TRUE(trListEmpty(log_.hostLogs()));
}

// The block is appended after existing text, never replacing it.
TEST_F(RunLog, AppendsToAnExistingRunLog) {
    writeFile(root_ + "/projects/run.log", "earlier drawing\r\n");
    ASSERT_TRUE(log_.VexaTempLogOn());
    ASSERT_TRUE(log_.VexaTempLogOff());
    EXPECT_EQ(readFile(root_ + "/projects/run.log"), "earlier drawing\r\n" + header());
}

// On points the log path at the temporary folder and sets LogFileOpen to dword 1. A second On must
// not save that temporary value as the user's, or Off would restore the wrong one.
TEST_F(RunLog, HostLogSettingIsSwitchedAndTheUsersOwnPutBack) {
    ASSERT_TRUE(log_.VexaTempLogOn());
    EXPECT_EQ(hostLogSetting(), log_.tempLogFolder() + "|1");
    EXPECT_EQ(platform::Registry::user().getValue(kProfileKey + "\\General", "LogFileOpen"),
              platform::RegValue::dword(1));
    // A second switch (a host started again) keeps the user's setting, not the temporary one.
    ASSERT_TRUE(log_.VexaTempLogOn());
    ASSERT_TRUE(log_.VexaTempLogOff());
    EXPECT_EQ(hostLogSetting(), "/home/u/vexalogs/|0");
    EXPECT_EQ(log_.tempLogFolder(), "");
}

// With the whole host key gone, On and Off return false, yet Off still writes the block. A second
// Off writes nothing more, because the events were used up.
TEST_F(RunLog, WithoutAHostProfileTheBlockIsWrittenAllTheSame) {
    platform::Registry::user().deleteKey("HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa");
    EXPECT_FALSE(log_.VexaTempLogOn());  // nothing to switch
    log_.addEvent("Starting Vexa...");
    log_.addEvent("done");
    EXPECT_FALSE(log_.VexaTempLogOff());
    EXPECT_EQ(readFile(root_ + "/projects/run.log"), header() + "Starting Vexa...\r\ndone\r\n\r\n");
    // One block per host: nothing more without a new start.
    EXPECT_FALSE(log_.VexaTempLogOff());
    EXPECT_EQ(readFile(root_ + "/projects/run.log"), header() + "Starting Vexa...\r\ndone\r\n\r\n");
}

// The network-form name is mapped through the smb.conf share to root_/projects/run.log, and no
// write failure is left.
TEST_F(RunLog, RunLogNamedInNetworkFormIsWrittenAtItsLocalPath) {
    log_.setLogging(true, "//KORVELPC/proj/run.log");
    EXPECT_EQ(log_.runLogPath(), root_ + "/projects/run.log");
    ASSERT_TRUE(log_.VexaTempLogOn());
    ASSERT_TRUE(log_.VexaTempLogOff());
    EXPECT_EQ(readFile(root_ + "/projects/run.log"), header());
    EXPECT_EQ(log_.takeWriteFailure(), "");
}

// Values the user never had are deleted on Off rather than left at the temporary ones. No record
// subkeys remain under kHostLogRecordKey.
TEST_F(RunLog, ValuesTheUserDidNotHaveAreRemovedAgain) {
    platform::Registry reg = platform::Registry::user();
    reg.deleteValue(kProfileKey + "\\Editor Configuration", "LogFilePath");
    reg.deleteValue(kProfileKey + "\\General", "LogFileOpen");
    ASSERT_TRUE(log_.VexaTempLogOn());
    ASSERT_TRUE(log_.VexaTempLogOff());
    EXPECT_FALSE(reg.getValue(kProfileKey + "\\Editor Configuration", "LogFilePath"));
    EXPECT_FALSE(reg.getValue(kProfileKey + "\\General", "LogFileOpen"));
    EXPECT_TRUE(reg.subKeys(kHostLogRecordKey).empty());
}

// The record key is the profile key with each backslash turned into '|', under kHostLogRecordKey.
// "999999999:1" is a runner id of the pid:start form whose process is not alive, as RunnerIdentity
// checks.
TEST_F(RunLog, SettingSavedByARunnerThatDiedIsTheOneThatComesBack) {
    // A runner was killed while its temporary folder was in force: its record still holds the user's setting.
    platform::Registry reg = platform::Registry::user();
    std::string record = kProfileKey;
    std::replace(record.begin(), record.end(), '\\', '|');
    record = std::string(kHostLogRecordKey) + "\\" + record;
    reg.setValue(record, "LogFilePath", platform::RegValue::str("/home/u/vexalogs/"));
    reg.setValue(record, "LogFileOpen", platform::RegValue::dword(0));
    reg.setValue(record, "Runners", platform::RegValue::str("999999999:1"));
    reg.setValue(kProfileKey + "\\Editor Configuration", "LogFilePath",
                 platform::RegValue::str("/tmp/dead/"));
    reg.setValue(kProfileKey + "\\General", "LogFileOpen", platform::RegValue::dword(1));

    // On finds the dead runner's record, so Off restores the saved "/home/u/vexalogs/|0" instead
    // of the temporary "/tmp/dead/" it found in force, then deletes the record.
    ASSERT_TRUE(log_.VexaTempLogOn());
    ASSERT_TRUE(log_.VexaTempLogOff());
    EXPECT_EQ(hostLogSetting(), "/home/u/vexalogs/|0");
    EXPECT_FALSE(reg.keyExists(record));

    // Without a new runner, the clean-up of what dead runners left puts it back too.
    reg.setValue(record, "LogFilePath", platform::RegValue::str("/home/u/vexalogs/"));
    reg.setValue(record, "Runners", platform::RegValue::str("999999999:1"));
    reg.setValue(kProfileKey + "\\Editor Configuration", "LogFilePath",
                 platform::RegValue::str("/tmp/dead/"));
    // The same restore without any On, through the dead-runner clean-up alone.
    trHostLogReleaseDead();
    EXPECT_EQ(reg.getString(kProfileKey + "\\Editor Configuration", "LogFilePath"), "/home/u/vexalogs/");
    EXPECT_FALSE(reg.keyExists(record));
}

// An id is "pid:" followed by the start time. Appending "0" keeps the pid but changes the start
// time, so the id no longer matches. An unknown pid gives an empty id.
TEST(RunnerIdentity, ALiveProcessIsKnownByItsIdAndStartTime) {
    const std::string self = trRunnerId(platform::currentProcessId());
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.starts_with(std::to_string(platform::currentProcessId()) + ":"));
    EXPECT_TRUE(trRunnerAlive(self));
    EXPECT_FALSE(trRunnerAlive(self + "0"));  // same id, another start time
    EXPECT_FALSE(trRunnerAlive("999999999:1"));
    EXPECT_FALSE(trRunnerAlive("garbage"));
    EXPECT_EQ(trRunnerId(999999999), "");
}

// A folder at the run log's path makes every write fail. Each Off still returns true, restores the
// setting and removes the temporary folder and its logs, across two drawings.
TEST_F(RunLog, UnwritableRunLogDropsTheBlockAfterSixTriesTellsWhyOnceAndStillRestoresEverything) {
    fs::create_directories(root_ + "/projects/run.log");  // a folder where the file should be
    for (int drawing = 0; drawing < 2; ++drawing) {
        ASSERT_TRUE(log_.VexaTempLogOn());
        const std::string folder = log_.tempLogFolder();
        writeFile(folder + "vexa.log", "[Vexa log]\n");
        log_.addEvent("done");
        log_.addHostLog(folder + "vexa.log");
        log_.addHostLog(folder + "missing.log");  // cannot be read: skipped
        // The wait is measured on the virtual clock, so it costs no real time.
        const std::int64_t start = clock_.nowMs();
        EXPECT_TRUE(log_.VexaTempLogOff());

        // The header's append is tried six times with 5000 ms each; the rest of the block is dropped then.
        const std::int64_t waited = clock_.nowMs() - start;
        // Six tries at 5000 ms make at least 30000 ms. The upper bound of 6 * 5600 + 5600 = 39200
        // ms leaves slack per try plus one more.
        EXPECT_GE(waited, 6 * 5000);
        EXPECT_LT(waited, 6 * 5600 + 5600);
        EXPECT_EQ(hostLogSetting(), "/home/u/vexalogs/|0");
        EXPECT_FALSE(fs::exists(folder + "vexa.log"));
        EXPECT_FALSE(fs::exists(folder));
        // Told once in the run, with the reason; never in a message box.
        const std::string told = log_.takeWriteFailure();
        if (drawing == 0) {
            EXPECT_TRUE(told.starts_with("Cannot write the run log " + root_ + "/projects/run.log: "))
                << told;
            // "irectory" matches the system's text for the error whether it starts with 'D' or
            // 'd'.
            EXPECT_NE(told.find("irectory"), std::string::npos) << told;
        } else {
            EXPECT_EQ(told, "");
        }
        EXPECT_EQ(log_.takeWriteFailure(), "");
    }
    EXPECT_TRUE(ui.messages().empty());
}

// The "../.." path leads from the temporary folder to the project's dwg folder. Its content is
// copied into the block, but the file is not deleted.
TEST_F(RunLog, HostLogNamedOutsideTheTemporaryFolderIsCopiedButKept) {
    ASSERT_TRUE(log_.VexaTempLogOn());
    const std::string elsewhere = root_ + "/projects/dwg/notes.txt";
    writeFile(elsewhere, "kept\n");
    log_.addHostLog(log_.tempLogFolder() + "../../projects/dwg/notes.txt");
    ASSERT_TRUE(log_.VexaTempLogOff());
    EXPECT_EQ(readFile(root_ + "/projects/run.log"), header() + "kept\r\n");
    EXPECT_TRUE(fs::exists(elsewhere));
}

// Without the project file, Off still restores the setting and removes the temporary folder, yet
// writes no run log.
TEST_F(RunLog, UsersSettingComesBackEvenWhenTheProjectFileWentMeanwhile) {
    ASSERT_TRUE(log_.VexaTempLogOn());
    const std::string folder = log_.tempLogFolder();
    fs::remove(project_);
    EXPECT_TRUE(log_.VexaTempLogOff());
    EXPECT_EQ(hostLogSetting(), "/home/u/vexalogs/|0");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(root_ + "/projects/run.log"));
}

// Logging off, an empty log name (which also turns loggingOn off), or a missing project file each
// make On return false. Off returns false as well, the user's setting stays untouched and no log
// appears.
TEST_F(RunLog, NothingHappensWithoutLoggingOrProjectFile) {
    log_.setLogging(false, "run.log");
    EXPECT_FALSE(log_.VexaTempLogOn());
    log_.setLogging(true, "");
    EXPECT_FALSE(log_.loggingOn());
    EXPECT_FALSE(log_.VexaTempLogOn());
    log_.setLogging(true, "run.log");
    fs::remove(project_);
    EXPECT_FALSE(log_.VexaTempLogOn());
    EXPECT_FALSE(log_.VexaTempLogOff());
    EXPECT_EQ(hostLogSetting(), "/home/u/vexalogs/|0");
    EXPECT_FALSE(fs::exists(root_ + "/projects/run.log"));
}

// trListAdd fills the last entry when it is empty, else appends. Adding "" to {"a","b"} appends an
// empty entry, which "c" then fills.
TEST(RunLogLists, AddingFillsTheLastEmptyEntryElseAppends) {
    std::vector<std::string> list(1);
    EXPECT_TRUE(trListEmpty(list));
    trListAdd(list, "a");
    EXPECT_EQ(list, std::vector<std::string>{"a"});
    trListAdd(list, "b");
    trListAdd(list, "");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", ""}));
    trListAdd(list, "c");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(trListEmpty(list));
}

// A name with no folder goes beside the project, an absolute name stays as it is, and an empty
// name gives an empty path.
TEST(RunLogPath, NameWithoutFolderLiesBesideTheProject) {
    EXPECT_EQ(trRunLogPath("/p/q/Plan.scp", "run.log"), "/p/q/run.log");
    EXPECT_EQ(trRunLogPath("/p/q/Plan.scp", "/logs/run.log"), "/logs/run.log");
    EXPECT_EQ(trRunLogPath("/p/q/Plan.scp", ""), "");
}

// delDir takes the folder with a trailing slash and removes its files and the folder itself; an
// empty path gives false.
TEST(RunLogDelDir, RemovesTheFilesAndTheFolder) {
    testing::TempFolder tmp;
    const std::string folder = tmp / "logs";
    writeFile(folder + "/a.log", "a");
    writeFile(folder + "/b", "b");
    EXPECT_TRUE(delDir(folder + "/"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(delDir(""));
}

}  // namespace
}  // namespace tallyrun
