// Tests of named shared memory and the named robust mutex.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <thread>

#include "migrate/platform/named_mutex.h"
#include "migrate/platform/named_shared_memory.h"

namespace platform {
namespace {

// Names no other test process uses.
std::string privateName(const char* what) {
    // The pid in the name keeps test processes running at the same time from sharing objects.
    return "korvel-ipc-test-" + std::to_string(getpid()) + what;
}

class NamedObjects : public ::testing::Test {
  protected:
    // Named objects stay after the process ends, so names are removed even when a test stops
    // halfway.
    void TearDown() override {
        NamedSharedMemory::remove(memoryName_);
        NamedMutex::remove(mutexName_);
    }
    const std::string memoryName_ = privateName("mem");
    const std::string mutexName_ = privateName("mut");
};

TEST_F(NamedObjects, SecondOpenerSeesTheFirstOnesBytes) {
    NamedSharedMemory first, second;
    ASSERT_TRUE(first.openOrCreate(memoryName_, 4096, nullptr));
    EXPECT_TRUE(first.created());
    // A newly created object is zero-filled.
    EXPECT_EQ(first.data()[4095], 0);
    first.data()[100] = 42;
    ASSERT_TRUE(second.openOrCreate(memoryName_, 4096, nullptr));
    EXPECT_FALSE(second.created());
    EXPECT_EQ(second.data()[100], 42);
}

TEST_F(NamedObjects, ObjectSmallerThanAskedIsRefused) {
    NamedSharedMemory small, large;
    ASSERT_TRUE(small.openOrCreate(memoryName_, 16, nullptr));
    std::string error;
    // An existing object smaller than asked is not grown: the open fails, leaves the handle closed
    // and puts the size in the error.
    EXPECT_FALSE(large.openOrCreate(memoryName_, 64000, &error));
    EXPECT_FALSE(large.isOpen());
    EXPECT_NE(error.find("smaller than 64000 bytes"), std::string::npos) << error;
}

TEST_F(NamedObjects, RemovedNameLeavesOpenMappingsWorking) {
    NamedSharedMemory kept;
    ASSERT_TRUE(kept.openOrCreate(memoryName_, 64, nullptr));
    EXPECT_TRUE(NamedSharedMemory::exists(memoryName_));
    // remove unlinks only the name: a second remove gives false, the old mapping stays writable,
    // and the next open creates a fresh zeroed object.
    EXPECT_TRUE(NamedSharedMemory::remove(memoryName_));
    EXPECT_FALSE(NamedSharedMemory::exists(memoryName_));
    EXPECT_FALSE(NamedSharedMemory::remove(memoryName_));
    kept.data()[0] = 1;
    NamedSharedMemory fresh;
    ASSERT_TRUE(fresh.openOrCreate(memoryName_, 64, nullptr));
    EXPECT_TRUE(fresh.created());
    EXPECT_EQ(fresh.data()[0], 0);
}

TEST_F(NamedObjects, MutexIsExclusiveBetweenHandles) {
    NamedMutex a(mutexName_), b(mutexName_);
    EXPECT_EQ(a.tryLock(), NamedMutex::TryResult::Obtained);
    EXPECT_EQ(b.tryLock(), NamedMutex::TryResult::Busy);
    a.unlock();
    EXPECT_EQ(b.tryLock(), NamedMutex::TryResult::Obtained);
    EXPECT_TRUE(b.held());
}

TEST_F(NamedObjects, MutexLeftByAnEndedThreadIsObtainedAsAbandoned) {
    std::thread owner([this] {
        // Never destroyed, so the thread ends while still holding the lock.
        auto* m = new NamedMutex(mutexName_);  // never destroyed: the thread ends holding it
        ASSERT_EQ(m->tryLock(), NamedMutex::TryResult::Obtained);
    });
    owner.join();
    NamedMutex next(mutexName_);
    // A lock left by a thread that ended is obtained as Abandoned; after unlock it is obtained
    // normally again.
    EXPECT_EQ(next.tryLock(), NamedMutex::TryResult::Abandoned);
    next.unlock();
    EXPECT_EQ(next.tryLock(), NamedMutex::TryResult::Obtained) << "consistent again";
}

TEST_F(NamedObjects, MutexObjectStillBeingCreatedIsBusy) {
    // Another process has made the object but not yet sized and initialised it.
    int fd = shm_open(("/" + mutexName_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    NamedMutex m(mutexName_);
    EXPECT_EQ(m.tryLock(), NamedMutex::TryResult::Busy);
}

}  // namespace
}  // namespace platform
