// Waiting in real time for something another process does.
#pragma once

#include <chrono>
#include <thread>

namespace migrate::testing {

/// Checks `condition` every 5 ms of real time (never the platform clock, which a test may have replaced)
/// until it holds or `limitMs` passed. True when it held.
template <class Condition>
bool waitUntil(Condition condition, int limitMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace migrate::testing
