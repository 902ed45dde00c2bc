// The host event channel: typed messages posted by the host into a shared block named after its process
// id, read and emptied by the runner. One object per reader or writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "migrate/platform/named_mutex.h"
#include "migrate/platform/named_shared_memory.h"

namespace trcatch {

/// How long MessagePost and MessageGet try to obtain the mutex.
constexpr int kLockLimitMs = 30000;

class trCatch2 {
  public:
    /// `caption` titles the message box shown when the block cannot be mapped.
    explicit trCatch2(std::string caption = "trCatch2") : caption_(std::move(caption)) {}
    trCatch2(const trCatch2&) = delete;
    trCatch2& operator=(const trCatch2&) = delete;
    ~trCatch2() { release(); }

    /// Adds one message to the block of process `id`; type and text are cut to 255 characters. False
    /// when the mutex is not obtained within 30 s, the block cannot be mapped (after a message box
    /// "Could not map memory for id: <id>"), or the block is full (100 messages not yet read).
    bool MessagePost(std::int32_t id, const std::string& msgtype, const std::string& msg);

    /// Takes every message of the block of process `id`, in order, and empties the block. Returns the
    /// index of the last message read (the arrays then hold exactly the messages read), or -1 when there
    /// was none or the block could not be had (the arrays are then untouched). A block holding a count
    /// above 100 gives its 100 records; a negative count gives none; each field is read up to its zero
    /// byte and at most 255 characters; in every case the count is reset to 0.
    int MessageGet(std::int32_t id, std::vector<std::string>& msgtype, std::vector<std::string>& msg);

    /// Sets the count of the mapped block to 0 (under the mutex). False when no block is mapped or the
    /// mutex is not obtained.
    bool ResetMsgCount();

    /// Tries the mutex of process `id` once more without waiting until obtained (also when abandoned) or
    /// `limitMs` passed on the process clock, letting window events run in between; negative: no limit.
    bool acquire(std::int32_t id, int limitMs);

  private:
    void useId(std::int32_t id);
    bool mapBlock();
    /// Maps the block; when that fails, releases the mutex and shows the message box.
    bool mapBlockOrTell();
    void release();

    std::string caption_;
    std::optional<std::int32_t> id_;
    std::optional<platform::NamedMutex> mutex_;
    platform::NamedSharedMemory block_;
};

/// The names of the channel objects of process `id`: "<id>trMut" and "<id>trMem".
std::string mutexName(std::int32_t id);
std::string blockName(std::int32_t id);

}  // namespace trcatch
