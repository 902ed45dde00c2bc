// Keeps the host's C++ exceptions on the host's side of the plug-in interface.
#pragma once

namespace vexa {

/// Runs a host service for a plug-in and gives its answer, or `failed` when the host threw (memory ran out):
/// no exception reaches a plug-in.
template <typename T, typename Body>
T guarded(T failed, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

}  // namespace vexa
