// A named mutex shared by the processes of this user: a robust process-shared mutex kept in a shared
// memory object of its own, so that a mutex left locked by a process that died is obtained by the next
// taker ("abandoned").
#pragma once

#include <string>

#include "migrate/platform/named_shared_memory.h"

namespace platform {

class NamedMutex {
  public:
    enum class TryResult {
        Obtained,   // locked by this object
        Abandoned,  // locked by this object; its previous holder ended without releasing it
        Busy,       // held by another object or process, or still being created
        Failed,     // cannot be had at all; see error
    };

    /// A mutex named `name` ("1234trMut"); nothing is opened before the first tryLock.
    explicit NamedMutex(std::string name) : name_(std::move(name)) {}
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    /// Releases the mutex when held, then closes the handle.
    ~NamedMutex();

    const std::string& name() const { return name_; }
    /// Creates or opens the mutex when not yet open, then tries once to lock it without waiting.
    TryResult tryLock(std::string* error = nullptr);
    /// Releases the mutex when this object holds it.
    void unlock();
    bool held() const { return held_; }

    /// Removes the name; holders of a handle keep using their mutex.
    static bool remove(const std::string& name) { return NamedSharedMemory::remove(name); }

  private:
    bool open(std::string* error, bool* notReady);

    std::string name_;
    NamedSharedMemory memory_;
    bool held_ = false;
};

}  // namespace platform
