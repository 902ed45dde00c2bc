// The clock that all timing in the logic goes through, so that tests can run minutes on a virtual clock.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

/// Monotonic milliseconds and sleeping. The real clock sleeps; a virtual clock only moves forward.
class Clock {
  public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual std::int64_t nowMs() const = 0;
    /// Lets `ms` milliseconds pass (a virtual clock advances at once).
    virtual void sleepMs(std::int64_t ms) = 0;
};

class RealClock final : public Clock {
  public:
    std::int64_t nowMs() const override;
    void sleepMs(std::int64_t ms) override;
};

/// A clock that moves only when told to, or when something sleeps on it. Thread-safe.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(std::int64_t startMs = 0) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_.load(); }
    void sleepMs(std::int64_t ms) override { advance(ms); }
    void advance(std::int64_t ms) {
        if (ms > 0) now_ += ms;
    }

  private:
    std::atomic<std::int64_t> now_;
};

/// The process-wide clock: the real one unless a test installed another.
Clock& clock();
/// Installs `c` as the process-wide clock (nullptr restores the real clock). The caller keeps ownership.
void setClock(Clock* c);

}  // namespace platform
