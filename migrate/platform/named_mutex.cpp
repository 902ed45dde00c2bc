// A named robust process-shared mutex in a shared memory object of its own.
#include "migrate/platform/named_mutex.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// A newly created object starts zeroed, so until initialise stores this value, other openers read
// something else and report Busy rather than lock an uninitialised mutex.
constexpr std::uint32_t kReady = 0x4D757458;  // set once the creator has initialised the mutex

// The layout of the shared object; every opener asks for sizeof(MutexObject), so all processes
// using a name must agree on this layout.
struct MutexObject {
    std::uint32_t ready;
    pthread_mutex_t mutex;
};

MutexObject* object(const NamedSharedMemory& memory) {
    return reinterpret_cast<MutexObject*>(memory.data());
}

bool initialise(MutexObject* m) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutex_init(&m->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    // This release store pairs with the acquire load in tryLock, so a process that sees kReady
    // also sees the completed pthread_mutex_init.
    if (ok) std::atomic_ref(m->ready).store(kReady, std::memory_order_release);
    return ok;
}

}  // namespace

NamedMutex::~NamedMutex() {
    unlock();
}

bool NamedMutex::open(std::string* error, bool* notReady) {
    *notReady = false;
    if (!memory_.openOrCreate(name_, sizeof(MutexObject), error)) {
        // An existing object still without its size is being created by another process right now.
        *notReady = NamedSharedMemory::exists(name_);
        return false;
    }
    if (memory_.created() && !initialise(object(memory_))) {
        if (error) *error = "Could not initialise the mutex " + name_;
        // A failed initialise removes the name, so the next opener creates the object afresh
        // instead of finding a ready flag that is never set.
        memory_.close();
        NamedSharedMemory::remove(name_);
        return false;
    }
    return true;
}

NamedMutex::TryResult NamedMutex::tryLock(std::string* error) {
    // A repeated call on an object that already holds the mutex reports Obtained without locking
    // again, so a single unlock releases it.
    if (held_) return TryResult::Obtained;
    if (!memory_.isOpen()) {
        bool notReady = false;
        if (!open(error, &notReady)) return notReady ? TryResult::Busy : TryResult::Failed;
    }
    MutexObject* m = object(memory_);
    if (std::atomic_ref(m->ready).load(std::memory_order_acquire) != kReady) return TryResult::Busy;
    int rc = pthread_mutex_trylock(&m->mutex);
    if (rc == 0) {
        held_ = true;
        return TryResult::Obtained;
    }
    if (rc == EOWNERDEAD) {
        // EOWNERDEAD grants the lock; marking the mutex consistent keeps it usable after this
        // holder unlocks, since a robust mutex unlocked without this becomes permanently unusable.
        pthread_mutex_consistent(&m->mutex);
        held_ = true;
        return TryResult::Abandoned;
    }
    if (rc == EBUSY) return TryResult::Busy;
    if (error) *error = "The mutex " + name_ + " cannot be locked: " + std::strerror(rc);
    return TryResult::Failed;
}

void NamedMutex::unlock() {
    if (!held_) return;
    // Only a holder unlocks, so destroying an object that never obtained the mutex leaves another
    // holder's lock alone.
    pthread_mutex_unlock(&object(memory_)->mutex);
    held_ = false;
}

}  // namespace platform
