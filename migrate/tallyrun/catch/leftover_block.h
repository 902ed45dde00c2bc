// Telling a host event block left by a dead process from the block of the live process with its id.
#pragma once

#include <cstdint>
#include <optional>

#include "migrate/platform/named_shared_memory.h"

namespace trcatch {

/// True when process `id` is running and started well after `block` was made: the block then belongs
/// to an earlier process that had the same id. False when the process is not running (its
/// reader may still be draining the last messages) or its start is unknown.
bool isLeftOver(const platform::NamedSharedMemory& block, std::int32_t id);

/// Start of process `id` in nanoseconds since the epoch, within the system's tick; nullopt when it is not
/// running.
std::optional<std::int64_t> processStartNs(std::int32_t id);

}  // namespace trcatch
