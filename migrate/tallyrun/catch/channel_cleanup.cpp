// The runner's clean-up of a host's event channel.
#include "migrate/tallyrun/catch/channel_cleanup.h"

#include "migrate/platform/named_mutex.h"
#include "migrate/tallyrun/catch/trcatch2.h"

namespace trcatch {

bool removeHostChannel(std::int32_t id) {
    bool block = platform::NamedSharedMemory::remove(blockName(id));
    bool mutex = platform::NamedMutex::remove(mutexName(id));
    return block || mutex;
}

}  // namespace trcatch
