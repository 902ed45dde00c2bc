// The host event channel class over a named mutex and a named shared block.
#include "migrate/tallyrun/catch/trcatch2.h"

#include <thread>

#include "migrate/platform/clock.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/catch/channel_block.h"
#include "migrate/tallyrun/catch/leftover_block.h"

namespace trcatch {
namespace {
constexpr int kQuickTries = 100;
}

std::string mutexName(std::int32_t id) {
    return std::to_string(id) + "trMut";
}
std::string blockName(std::int32_t id) {
    return std::to_string(id) + "trMem";
}

void trCatch2::release() {
    block_.close();
    mutex_.reset();  // unlocks when held
    id_.reset();
}

void trCatch2::useId(std::int32_t id) {
    if (id_ == id) return;
    release();
    id_ = id;
}

bool trCatch2::acquire(std::int32_t id, int limitMs) {
    useId(id);
    if (!mutex_) mutex_.emplace(mutexName(id));
    const std::int64_t start = platform::clock().nowMs();
    for (int tries = 1;; ++tries) {
        auto result = mutex_->tryLock();
        if (result == platform::NamedMutex::TryResult::Obtained ||
            result == platform::NamedMutex::TryResult::Abandoned) {
            return true;
        }
        if (result == platform::NamedMutex::TryResult::Failed) return false;
        if (limitMs >= 0 && platform::clock().nowMs() - start >= limitMs) return false;
        // The peer holds the mutex only for a copy of the block: the first tries just give way to it.
        platform::ui().processEvents();
        if (tries < kQuickTries) {
            std::this_thread::yield();
        } else {
            platform::ui().pauseMs(1);
        }
    }
}

bool trCatch2::mapBlock() {
    if (block_.isOpen()) return true;
    if (!block_.openOrCreate(blockName(*id_), kBlockSize, nullptr)) return false;
    // A new block is all zeros, so its count is 0 already. One left by a dead process whose id the
    // host now has would hand its old messages to the new host's reader.
    if (!block_.created() && isLeftOver(block_, *id_)) setBlockCount(block_.data(), 0);
    return true;
}

bool trCatch2::mapBlockOrTell() {
    if (mapBlock()) return true;
    // The box waits for the user: the peer must not wait for the mutex meanwhile.
    mutex_->unlock();
    platform::ui().messageBox("Could not map memory for id: " + std::to_string(*id_), caption_,
                              platform::MB_OK);
    return false;
}

bool trCatch2::MessagePost(std::int32_t id, const std::string& msgtype, const std::string& msg) {
    if (!acquire(id, kLockLimitMs) || !mapBlockOrTell()) return false;
    bool posted = appendRecord(block_.data(), msgtype, msg);
    mutex_->unlock();
    return posted;
}

int trCatch2::MessageGet(std::int32_t id, std::vector<std::string>& msgtype, std::vector<std::string>& msg) {
    if (!acquire(id, kLockLimitMs) || !mapBlockOrTell()) return -1;
    int last = takeRecords(block_.data(), msgtype, msg);
    mutex_->unlock();
    return last;
}

bool trCatch2::ResetMsgCount() {
    if (!block_.isOpen() || !acquire(*id_, kLockLimitMs)) return false;
    setBlockCount(block_.data(), 0);
    mutex_->unlock();
    return true;
}

}  // namespace trcatch
