// Tests of the channel class over real named shared memory and a real named mutex, with other processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "migrate/platform/clock.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/catch/channel_block.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace trcatch {
namespace {

using migrate::testing::builtProgram;
using migrate::testing::outputInto;
using migrate::testing::RunningProgram;

// Channel ids that no other process uses: this process's id shifted past the largest process id.
std::int32_t privateId(int k) {
    // Adding k times the largest process id to this process's own id gives an id no process can
    // have. For example, pid 1234 with 4194304 and k = 1 gives 4195538, and k = 2 gives a second
    // distinct channel.
    std::int32_t pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    return static_cast<std::int32_t>(getpid()) + pidMax * k;
}

class Channel : public ::testing::Test {
  protected:
    // The scripted UI records the message boxes the channel shows, so tests can check them instead
    // of a dialog appearing.
    void SetUp() override { platform::setUi(&ui_); }
    // The clock is reset for the tests that set a virtual one. Every id handed out through id() or
    // use() then has its block and mutex names removed. A duplicate in used_ only makes a later
    // removal return false.
    void TearDown() override {
        platform::setUi(nullptr);
        platform::setClock(nullptr);
        for (auto id : used_) removeHostChannel(id);
    }
    std::int32_t id(int k = 1) { return use(privateId(k)); }
    // Records the id for clean-up and returns it unchanged. This lets an id not made by privateId,
    // such as a probe's pid, be removed too.
    std::int32_t use(std::int32_t id) {
        used_.push_back(id);
        return id;
    }

    platform::ScriptedUi ui_;
    std::vector<std::int32_t> used_;
};

TEST_F(Channel, WriterAndReaderObjectsMeetInTheBlock) {
    // The two objects share nothing but the named block and mutex. A post through one object is
    // therefore seen by the other.
    trCatch2 writer, reader;
    ASSERT_TRUE(writer.MessagePost(id(), "open", "/p/a.dwg"));
    ASSERT_TRUE(writer.MessagePost(id(), "done", ""));
    std::vector<std::string> types, texts;
    // 1 is the last index of the two posted messages.
    ASSERT_EQ(reader.MessageGet(id(), types, texts), 1);
    EXPECT_EQ(types, (std::vector<std::string>{"open", "done"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"/p/a.dwg", ""}));
    EXPECT_EQ(reader.MessageGet(id(), types, texts), -1) << "the block was emptied";
    EXPECT_EQ(types.size(), 2u) << "an empty read leaves the arrays untouched";
}

TEST_F(Channel, ANewBlockStartsEmptyAndHasThePlatformSize) {
    trCatch2 reader;
    std::vector<std::string> types, texts;
    EXPECT_EQ(reader.MessageGet(id(), types, texts), -1);
    struct stat st {};
    // On Linux, POSIX shared memory names appear under /dev/shm, and the size checked there is
    // kBlockSize.
    ASSERT_EQ(stat(("/dev/shm/" + blockName(id())).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 64000);
}

TEST_F(Channel, HandlesAreKeptBetweenCallsAndDroppedWhenTheIdChanges) {
    trCatch2 channel;
    ASSERT_TRUE(channel.MessagePost(id(1), "log", "first"));
    // With the names gone, a kept handle still reaches the same block.
    removeHostChannel(id(1));
    // The names were unlinked, but the object's kept handles still reach the block. The second
    // post lands beside the first, and the read returns index 1.
    ASSERT_TRUE(channel.MessagePost(id(1), "log", "second"));
    std::vector<std::string> types, texts;
    ASSERT_EQ(channel.MessageGet(id(1), types, texts), 1);

    ASSERT_TRUE(channel.MessagePost(id(1), "log", "third"));
    // The result is not checked: only the change of id, which drops id 1's handles, matters here.
    channel.MessagePost(id(2), "log", "elsewhere");
    // Back on the first id the object opens the names afresh: a new, empty block.
    EXPECT_EQ(channel.MessageGet(id(1), types, texts), -1);
}

TEST_F(Channel, ResetMsgCountEmptiesTheMappedBlock) {
    trCatch2 channel;
    // No post or get has mapped a block yet, so there is nothing to reset.
    EXPECT_FALSE(channel.ResetMsgCount()) << "nothing mapped yet";
    ASSERT_TRUE(channel.MessagePost(id(), "log", "x"));
    EXPECT_TRUE(channel.ResetMsgCount());
    std::vector<std::string> types, texts;
    EXPECT_EQ(channel.MessageGet(id(), types, texts), -1);
}

TEST_F(Channel, FullBlockRefusesPostsUntilRead) {
    trCatch2 writer, reader;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(writer.MessagePost(id(), "log", std::to_string(i)));
    // The 101st post is refused. Once the reader empties the block, the same post is accepted.
    EXPECT_FALSE(writer.MessagePost(id(), "log", "100"));
    std::vector<std::string> types, texts;
    EXPECT_EQ(reader.MessageGet(id(), types, texts), 99);
    EXPECT_TRUE(writer.MessagePost(id(), "log", "100"));
}

TEST_F(Channel, BusyMutexGivesUpAfterThirtySeconds) {
    // A virtual clock lets the thirty-second wait pass without real time. The range checked
    // afterwards bounds how far past the limit the writer gave up.
    platform::VirtualClock clock(0);
    platform::setClock(&clock);
    platform::NamedMutex holder(mutexName(id()));
    ASSERT_EQ(holder.tryLock(), platform::NamedMutex::TryResult::Obtained);
    trCatch2 writer;
    EXPECT_FALSE(writer.MessagePost(id(), "log", "x"));
    EXPECT_GE(clock.nowMs(), 30000);
    EXPECT_LT(clock.nowMs(), 30100);
    std::vector<std::string> types{"kept"}, texts;
    // The get cannot lock the mutex either, so it returns -1 and leaves "kept" in place.
    EXPECT_EQ(writer.MessageGet(id(), types, texts), -1);
    EXPECT_EQ(types.size(), 1u);
}

TEST_F(Channel, NegativeLimitWaitsForEver) {
    platform::VirtualClock clock(0);
    platform::setClock(&clock);
    std::atomic<bool> locked{false};
    // The holder thread keeps the mutex until the virtual clock reaches 120000 ms. Only the
    // waiter's own pauses move the clock, so the mutex is freed only because the waiter kept
    // waiting.
    std::thread holder([&, name = mutexName(id())] {
        platform::NamedMutex m(name);
        ASSERT_EQ(m.tryLock(), platform::NamedMutex::TryResult::Obtained);
        locked = true;
        while (clock.nowMs() < 120000) std::this_thread::yield();
    });
    while (!locked) std::this_thread::yield();
    trCatch2 waiter;
    // A limit of -1 sets no time limit.
    EXPECT_TRUE(waiter.acquire(id(), -1));
    EXPECT_GE(clock.nowMs(), 120000);
    holder.join();
}

TEST_F(Channel, MutexOfAKilledHolderIsObtained) {
    migrate::testing::TempFolder tmp;
    // The probe holds the channel's mutex in a separate process and prints "held" once it has it.
    RunningProgram holder(builtProgram("trcatch_probe"), {"hold", std::to_string(id())},
                          outputInto(tmp / "out"));
    ASSERT_EQ(holder.nextOutputLine(), "held");
    trCatch2 writer;
    // Within 50 ms the mutex, still held by a live process, cannot be obtained.
    EXPECT_FALSE(writer.acquire(id(), 50)) << "held by the live process";
    // Killed while holding the mutex, the probe never unlocks it. The post that follows succeeds
    // only if the lock left by the dead process is taken over.
    holder.kill();
    EXPECT_TRUE(writer.MessagePost(id(), "log", "after the crash"));
    std::vector<std::string> types, texts;
    EXPECT_EQ(writer.MessageGet(id(), types, texts), 0);
}

TEST_F(Channel, BlockThatCannotBeMappedIsToldInAMessageBox) {
    // Another process left an object of the block's name that is too short to hold the layout.
    int fd = shm_open(("/" + blockName(id())).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The 10-byte object is far smaller than the 64000-byte layout, so mapping it fails.
    ASSERT_EQ(ftruncate(fd, 10), 0);
    close(fd);
    trCatch2 writer;
    EXPECT_FALSE(writer.MessagePost(id(), "log", "x"));
    std::vector<std::string> types{"kept"}, texts;
    EXPECT_EQ(writer.MessageGet(id(), types, texts), -1);
    auto boxes = ui_.messages();
    // Two boxes appear: one for the failed post and one for the failed get.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Could not map memory for id: " + std::to_string(id()));
    EXPECT_EQ(boxes[0].flags, unsigned(platform::MB_OK));
    // A zero limit succeeding shows that neither failing call left the mutex locked.
    EXPECT_TRUE(writer.acquire(id(), 0)) << "the mutex was released";
}

TEST_F(Channel, BlockLeftByAnEarlierProcessWithTheSameIdIsEmptied) {
    // A live process stands for the new host; its block is made to look older than the process.
    migrate::testing::TempFolder tmp;
    RunningProgram host(builtProgram("trcatch_probe"), {"hold", std::to_string(id(2))},
                        outputInto(tmp / "out"));
    ASSERT_EQ(host.nextOutputLine(), "held");
    // The probe's pid, not id(2), names the host channel here, and use() records it for clean-up.
    std::int32_t hostId = use(host.pid());
    trCatch2 old;
    // This block is made after the host started, so it is not left over, as the read at 595
    // confirms.
    ASSERT_TRUE(old.MessagePost(hostId, "done", "from the earlier process"));
    trCatch2 fresh;
    std::vector<std::string> types, texts;
    ASSERT_TRUE(fresh.MessagePost(hostId, "open", "/p/b.dwg"));
    EXPECT_EQ(fresh.MessageGet(hostId, types, texts), 1) << "a block made after the start is the host's own";

    ASSERT_TRUE(old.MessagePost(hostId, "done", "from the earlier process"));
    // Setting the block's access and modification times an hour back puts the block well before
    // the host's start, far beyond the two-second margin.
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, ("/dev/shm/" + blockName(hostId)).c_str(), hourAgo, 0), 0);
    trCatch2 reader;
    // The new reader judges the block left over and empties it, so the earlier process's "done" is
    // dropped.
    EXPECT_EQ(reader.MessageGet(hostId, types, texts), -1);
    EXPECT_TRUE(reader.MessagePost(hostId, "open", "/p/b.dwg"));
    // The emptied block keeps working: the post just made is its only message.
    EXPECT_EQ(reader.MessageGet(hostId, types, texts), 0);
    EXPECT_EQ(texts[0], "/p/b.dwg");
}

TEST_F(Channel, CleanUpRemovesBothNames) {
    trCatch2 channel;
    ASSERT_TRUE(channel.MessagePost(id(), "log", "x"));
    EXPECT_TRUE(platform::NamedSharedMemory::exists(blockName(id())));
    EXPECT_TRUE(platform::NamedSharedMemory::exists(mutexName(id())));
    EXPECT_TRUE(removeHostChannel(id()));
    EXPECT_FALSE(platform::NamedSharedMemory::exists(blockName(id())));
    EXPECT_FALSE(platform::NamedSharedMemory::exists(mutexName(id())));
    // Both names are already gone, so nothing is removed and the result is false.
    EXPECT_FALSE(removeHostChannel(id()));
}

}  // namespace
}  // namespace trcatch
