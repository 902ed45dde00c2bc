// The real clock and the process-wide clock slot.
#include "migrate/platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

// steady_clock is monotonic, so this never decreases; its epoch is arbitrary, so only differences
// between two readings mean anything.
std::int64_t RealClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleepMs(std::int64_t ms) {
    // Zero or negative durations return at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
RealClock g_realClock;
// Starts at the real clock; setClock swaps it atomically.
std::atomic<Clock*> g_clock{&g_realClock};
}  // namespace

Clock& clock() {
    return *g_clock.load();
}
void setClock(Clock* c) {
    g_clock.store(c ? c : &g_realClock);
}

}  // namespace platform
