// The runner's clean-up of a host's event channel: its names outlive every handle until removed.
#pragma once

#include <cstdint>

namespace trcatch {

/// Removes the block and mutex names of host process `id`; call once that host has ended. Handles still
/// open keep working on the removed objects. True when anything was removed.
bool removeHostChannel(std::int32_t id);

}  // namespace trcatch
