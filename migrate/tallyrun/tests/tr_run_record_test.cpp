// Runner records: a live runner's record is left alone, a dead runner's is taken over once; which statuses
// mean a drawing is in progress.
#include "migrate/tallyrun/tr_run_record.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "migrate/platform/clock.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace tallyrun {
namespace {

// "Beginning" shows that a status only starting with "Begin" is not in progress. A dialog status
// counts with or without the trailing '*', while a "done" status does not.
TEST(TrRunRecord, StatusesOfADrawingInProgress) {
    const std::pair<const char*, bool> cases[] = {
        {"Begin", true},
        {"Starting Vexa...", true},
        {"Dialog appeared - [[ \"Vexa - Question\" ]] [Yes]", true},
        {"Dialog appeared - [[ \"Vexa - Question\" ]] [Yes]*", true},
        {"", false},
        {"done", false},
        {"done*", false},
        {"*error* Vexa disappeared", false},
        {"*error* - Timeout reached.", false},
        {"Skip", false},
        {"Beginning", false},
    };
    for (const auto& [status, inProgress] : cases)
        EXPECT_EQ(trStatusInProgress(status), inProgress) << status;
}

// Points TMPDIR at a fresh temporary folder for the whole test and unsets it afterwards.
class TrRunRecords : public ::testing::Test {
  protected:
    TrRunRecords() { ::setenv("TMPDIR", tmp.path().c_str(), 1); }
    ~TrRunRecords() override { ::unsetenv("TMPDIR"); }
    migrate::testing::TempFolder tmp;
};

// The pipe makes the parent wait until the child has written its record. The child then pauses
// until it is killed, so it stays a live runner meanwhile.
TEST_F(TrRunRecords, LiveRunnersRecordIsLeftAloneAndADeadOnesIsTakenOverOnce) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        trRunRecord record;
        trRunnerState state;
        state.runner = ::getpid();
        state.project = "/p/Plan.scp";
        state.drawing = "/p/A.dwg";
        state.host = 4242;
        state.hostExecutable = "/opt/vexa/vexa.exe";
        record.update(state);
        const char done = 1;
        // One byte tells the parent the record exists. _exit is never reached in practice, and it
        // would skip the parent's inherited atexit handlers.
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &done, 1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(other, 0);
    char done = 0;
    // Blocks until the child's byte arrives, so the records are checked only after the child's
    // update.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);

    // This process's own record makes the live count two while the child lives.
    trRunRecord mine;
    std::vector<trRunnerState> taken;
    const auto takeOver = [&] { trTakeOverDeadRunners([&](const trRunnerState& s) { taken.push_back(s); }); };
    // With the child alive, take-over must report nothing.
    takeOver();
    EXPECT_TRUE(taken.empty());
    const std::vector<trRunnerState> live = trLiveRunners();
    ASSERT_EQ(live.size(), 2u);
    const auto theirs =
        std::find_if(live.begin(), live.end(), [&](const auto& r) { return r.runner == other; });
    ASSERT_NE(theirs, live.end());
    EXPECT_EQ(theirs->drawing, "/p/A.dwg");
    EXPECT_EQ(theirs->host, 4242);

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    // After SIGKILL, waitpid reaps the child, so its id no longer names a live process and its
    // record is taken over with all its fields.
    takeOver();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].runner, other);
    EXPECT_EQ(taken[0].project, "/p/Plan.scp");
    EXPECT_EQ(taken[0].hostExecutable, "/opt/vexa/vexa.exe");
    // A second take-over finds nothing, since the first one removed the ".run" file. Only this
    // process's record is left live.
    takeOver();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(trRunRecordFolder() + std::to_string(other) + ".run"));
    EXPECT_EQ(trLiveRunners().size(), 1u);
    ::close(ready[0]);
    ::close(ready[1]);
}

// A file that does not parse as a record is deleted without calling the clean-up callback.
TEST_F(TrRunRecords, ARecordThatIsNoRecordIsRemovedWithoutCleaning) {
    std::filesystem::create_directories(trRunRecordFolder());
    migrate::testing::writeFile(trRunRecordFolder() + "99.run", "garbage\n\x01\x02=\n");
    int cleaned = 0;
    trTakeOverDeadRunners([&](const trRunnerState&) { ++cleaned; });
    EXPECT_EQ(cleaned, 0);
    EXPECT_FALSE(std::filesystem::exists(trRunRecordFolder() + "99.run"));
}

}  // namespace
}  // namespace tallyrun
