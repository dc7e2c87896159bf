#pragma once
#include <memory>

namespace engine {

/// Where clock time comes from: the system in window mode, a simulated clock in headless runs
/// (advanced by the frame loop) and in tests.
class Clock {
public:
    virtual ~Clock() = default;
    /// Monotonic seconds, for timing.
    virtual double MonotonicSeconds() const = 0;
    /// Wall-clock seconds since the Unix epoch (UTC), for offline time.
    virtual double WallSeconds() const = 0;
    /// Simulated clocks move with the frame loop; the system clock ignores this.
    virtual void Advance(double) {}
};

class SystemClock final : public Clock {
public:
    double MonotonicSeconds() const override;
    double WallSeconds() const override;
};

/// A clock that only moves when told to; its wall time starts at a fixed moment.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallStart = 1.7e9) : wall_(wallStart) {}
    double MonotonicSeconds() const override { return mono_; }
    double WallSeconds() const override { return wall_; }
    void Advance(double seconds) override {
        mono_ += seconds;
        wall_ += seconds;
    }
    /// Jumps the wall clock (as if the device slept), leaving monotonic time alone.
    void JumpWall(double seconds) { wall_ += seconds; }

private:
    double mono_ = 0;
    double wall_;
};

/// Monotonic time moved by the frame loop (repeatable), wall time from the system: for headless play
/// on a real store, whose persisted moments must not drift from the player's calendar.
class SteppedClock final : public Clock {
public:
    double MonotonicSeconds() const override { return mono_; }
    double WallSeconds() const override { return system_.WallSeconds(); }
    void Advance(double seconds) override { mono_ += seconds; }

private:
    double mono_ = 0;
    SystemClock system_;
};

} // namespace engine
