// Tests of the tallyrun-project commands, run in process: what they print and their exit codes.
#include "migrate/tallyrun/tr_project_cli.h"

#include <filesystem>
#include <sstream>

#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tests/tr_test_support.h"
#include "migrate/tallyrun/tr_run_state.h"

namespace tallyrun {
namespace {

using testing::readFile;
using testing::writeFile;

// Fixture that installs a RunState for the commands and lays out a script plus a drawing folder.
// The folder d holds b.dwg, a.DXF and notes.txt, with c.dwg one level down in sub.
class TrProjectCli : public testing::IsolatedTest {
  protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        setRunState(&run);
        std::filesystem::create_directories(tmp / "d/sub");
        writeFile(tmp / "run.scr", "");
        for (const char* name : {"d/b.dwg", "d/a.DXF", "d/notes.txt", "d/sub/c.dwg"})
            writeFile(tmp / name, "");
    }
    void TearDown() override {
        setRunState(nullptr);
        IsolatedTest::TearDown();
    }
    // Empties both streams first so each check sees only this command's output. It returns the
    // command's exit code.
    int cli(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runProjectCli(args, out, err);
    }

    RunState run;
    std::ostringstream out, err;
    // d ends in a slash, so d + name forms a drawing path directly.
    const std::string project = tmp / "Plan.scp";
    const std::string d = tmp / "d/";
};

TEST_F(TrProjectCli, BuildsListsAndChecksOutAProject) {
    // new adds .scp to the project name and finds run.scr from the bare script name. It prints the
    // project path and derives the log name from the project: Plan.log.
    ASSERT_EQ(cli({"new", tmp / "Plan", "--script", tmp / "run", "--timeout", "30", "--no-unc"}), kCliOk)
        << err.str();
    EXPECT_EQ(out.str(), project + "\n");
    EXPECT_NE(readFile(project).find("ScrLogFile=" + tmp / "Plan.log\r\n"), std::string::npos);
    EXPECT_EQ(cli({"new", project, "--script", tmp / "run.scr"}), kCliFailed);  // never over an existing one

    // The folder d yields a.DXF and b.dwg, but not notes.txt and not the subfolder. c.dwg is then
    // added and the second b.dwg is a duplicate, giving 3 added of 4.
    ASSERT_EQ(cli({"add", project, d, d + "sub/c.dwg", d + "b.dwg"}), kCliOk) << err.str();
    EXPECT_EQ(out.str(), "added 3 of 4 drawing(s)\n");
    EXPECT_EQ(cli({"skip", project, d + "b.dwg"}), kCliOk) << err.str();
    EXPECT_EQ(cli({"validate", project}), kCliOk) << out.str();
    ASSERT_EQ(cli({"list", project}), kCliOk);
    // Each line gives name, folder and status separated by tabs. Only b.dwg carries a status,
    // Skip.
    EXPECT_EQ(out.str(), "a.DXF\t" + d + "\t\nb.dwg\t" + d + "\tSkip\nc.dwg\t" + d + "sub/\t\n");

    // checkout prints the full path of a drawing with no status. b.dwg is passed over because of
    // its Skip.
    EXPECT_EQ(cli({"checkout", project}), kCliOk);
    EXPECT_EQ(out.str(), d + "a.DXF\n");
    EXPECT_EQ(cli({"status", project, d + "a.DXF", "Done"}), kCliOk) << err.str();
    EXPECT_EQ(cli({"checkout", project}), kCliOk);
    // With a.DXF done and c.dwg checked out, nothing is left. The command exits with kCliComplete
    // and prints "complete", and the lock file is gone afterwards.
    EXPECT_EQ(cli({"checkout", project}), kCliComplete);
    EXPECT_EQ(out.str(), "complete\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "~Plan.sck"));

    // reset clears every status, Skip included, so all three drawings become available again.
    EXPECT_EQ(cli({"reset", project}), kCliOk) << err.str();
    ASSERT_EQ(cli({"list", project}), kCliOk);
    EXPECT_EQ(out.str(), "a.DXF\t" + d + "\t\nb.dwg\t" + d + "\t\nc.dwg\t" + d + "sub/\t\n");
    EXPECT_EQ(cli({"checkout", project}), kCliOk);  // available again
}

TEST_F(TrProjectCli, StatusFindsADrawingStoredInNetworkFormByItsLocalPath) {
    // The drawings' folder is a network mount: the project stores their names in network form.
    writeFile(mounts, "//srv/proj " + d.substr(0, d.size() - 1) + " cifs rw 0 0\n");
    // After the mount table is rewritten, the tables are re-read so that d resolves to //srv/proj.
    qztNet::refreshTables();
    ASSERT_EQ(cli({"new", project, "--script", tmp / "run.scr"}), kCliOk) << err.str();
    ASSERT_EQ(cli({"add", project, d + "b.dwg", d + "sub/c.dwg"}), kCliOk) << err.str();
    // The stored folder is in network form, not the local path that was added.
    ASSERT_NE(readFile(project).find("b.dwg\t//srv/proj/\t"), std::string::npos) << readFile(project);

    // status finds a stored drawing from either its local path or its network path.
    for (const std::string& name : {d + "b.dwg", std::string("//srv/proj/sub/c.dwg")})
        EXPECT_EQ(cli({"status", project, name, "Done"}), kCliOk) << name << ": " << err.str();
    ASSERT_EQ(cli({"list", project}), kCliOk);
    // list converts folders back to local form.
    EXPECT_EQ(out.str(), "b.dwg\t" + d + "\tDone\nc.dwg\t" + d + "sub/\tDone\n");
    // a.DXF exists on disk but was never added, so status fails.
    EXPECT_EQ(cli({"status", project, d + "a.DXF", "Done"}), kCliFailed);  // not in the project
}

// Without options, new writes TimeOut=45, ScrLogON=-1 and UseUNC=-1. --log gets .log added. These
// keys appear in this order with CRLF endings. --no-log writes 0 and an empty log file.
TEST_F(TrProjectCli, NewWritesTheSettingsGiven) {
    ASSERT_EQ(cli({"new", tmp / "A", "--script", tmp / "run.scr", "--log", d + "runs"}), kCliOk) << err.str();
    EXPECT_NE(readFile(tmp / "A.scp")
                  .find("TimeOut=45\r\nScrLogON=-1\r\nScrLogFile=" + d + "runs.log\r\nUseUNC=-1\r\n"),
              std::string::npos)
        << readFile(tmp / "A.scp");
    ASSERT_EQ(cli({"new", tmp / "B", "--script", tmp / "run.scr", "--no-log", "--no-unc", "--timeout", "20"}),
              kCliOk)
        << err.str();
    EXPECT_NE(readFile(tmp / "B.scp").find("TimeOut=20\r\nScrLogON=0\r\nScrLogFile=\r\nUseUNC=0\r\n"),
              std::string::npos)
        << readFile(tmp / "B.scp");

    // A log path whose folder does not exist fails with this message, and no project file is left
    // behind.
    EXPECT_EQ(cli({"new", tmp / "C", "--script", tmp / "run.scr", "--log", tmp / "nowhere/run.log"}),
              kCliFailed);
    EXPECT_EQ(err.str(),
              "Path not found for log file specified in project settings: " + tmp / "nowhere/run.log\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "C.scp"));
}

TEST_F(TrProjectCli, FailuresPrintTheMessagesAndExitNonZero) {
    // Missing, unknown or incomplete commands give kCliUsage, while checks that fail give
    // kCliFailed with their messages on err.
    EXPECT_EQ(cli({}), kCliUsage);
    EXPECT_EQ(cli({"frobnicate", project}), kCliUsage);
    EXPECT_EQ(cli({"new", project, "--script", tmp / "none.scr", "--timeout", "5"}), kCliFailed);
    // Both problems are reported in a single run, one per line: the missing script first, then the
    // timeout below 20.
    EXPECT_EQ(err.str(), "Cannot find scriptfile: " + tmp / "none.scr" +
                             "\nTimeout must be set to at least 20 seconds. timeout=5\n");
    EXPECT_EQ(cli({"list", project}), kCliFailed);
    EXPECT_EQ(err.str(), "Cannot find file: " + project + "\n");
    EXPECT_EQ(cli({"new", project, "--script", tmp / "run.scr", "--timeout", "45s"}), kCliFailed);
    EXPECT_EQ(err.str(), "Timeout value must be numeric.\n");
    // A value too big to hold gets its own message, distinct from the non-numeric one.
    EXPECT_EQ(cli({"new", project, "--script", tmp / "run.scr", "--timeout", "99999999999"}), kCliFailed);
    EXPECT_EQ(err.str(), "Timeout is too large.\n");
    EXPECT_EQ(cli({"new", project, "--script"}), kCliUsage);

    ASSERT_EQ(cli({"new", project, "--script", tmp / "run.scr", "--no-log"}), kCliOk) << err.str();
    // notes.txt is refused, and so is a drawing that does not exist, which gets the message
    // checked below.
    EXPECT_EQ(cli({"add", project, d + "notes.txt"}), kCliFailed);
    EXPECT_EQ(cli({"add", project, d + "gone.dwg"}), kCliFailed);
    EXPECT_EQ(err.str(), "Cannot find file: " + d + "gone.dwg\n");
    // validate prints its problems to out, not err, and fails on an empty drawing list.
    EXPECT_EQ(cli({"validate", project}), kCliFailed);
    EXPECT_EQ(out.str(), "Drawing list is empty.\n");
    // With an empty list, skip and status have no drawing to find. checkout reports complete.
    EXPECT_EQ(cli({"skip", project, d + "b.dwg"}), kCliFailed);
    EXPECT_EQ(cli({"status", project, d + "b.dwg", "Done"}), kCliFailed);
    EXPECT_EQ(cli({"checkout", project}), kCliComplete);

    // An unknown key in the general section makes the file unreadable. The message shows the key
    // uppercased.
    writeFile(project, "[GENERAL]\r\nColour=red\r\n[FILELIST]\r\n");
    EXPECT_EQ(cli({"list", project}), kCliFailed);
    EXPECT_EQ(err.str(), "Property not found. COLOUR=red\n");
}

}  // namespace
}  // namespace tallyrun
