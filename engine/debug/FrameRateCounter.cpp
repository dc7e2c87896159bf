/*
 * Keeps a ring of recent unscaled frame times and derives an average and a worst-case rate from
 * it. OnFrame fills the ring, the two rate methods read it, and a shared reference names the
 * counter enabled last.
 */
#include "engine/debug/FrameRateCounter.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Ref<FrameRateCounter>& Live() {
    static Ref<FrameRateCounter> live;
    return live;
}
} // namespace

FrameRateCounter* FrameRateCounter::Instance() { return Live().Get(); }

void FrameRateCounter::OnEnabled() { Live() = this; }

void FrameRateCounter::OnDisabled() {
    // A counter enabled later may hold the reference by now, so only its current holder clears it.
    if (Live().Get() == this) Live().Reset();
}

void FrameRateCounter::OnFrame() {
    const float dt = Time::UnscaledDeltaTime();
    // Zero times stay out of the ring, so neither rate divides by zero.
    if (dt <= 0) return;
    frames_[static_cast<std::size_t>(next_)] = dt;
    next_ = (next_ + 1) % Window;
    count_ = std::min(count_ + 1, Window);
}

float FrameRateCounter::FramesPerSecond() const {
    if (count_ == 0) return 0;
    float total = 0;
    for (int i = 0; i < count_; ++i) total += frames_[static_cast<std::size_t>(i)];
    // Frames over total time, not a mean of rates: 10 ms and 30 ms give 2 / 0.04 = 50.
    return static_cast<float>(count_) / total;
}

float FrameRateCounter::SlowestFramesPerSecond() const {
    if (count_ == 0) return 0;
    const float slowest = *std::max_element(frames_.begin(), frames_.begin() + count_);
    return 1.0f / slowest;
}

} // namespace engine
