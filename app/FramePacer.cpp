#include "app/FramePacer.h"

#include "engine/core/Engine.h"

namespace kestrun_app {

FramePacer::FramePacer(Timing timing) : timing_(std::move(timing)) {}

void FramePacer::SetHidden(engine::Engine& engine, bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Time spent hidden is no frame's time: the first frame after coming back is an ordinary one.
    if (!hidden) started_ = false;
    engine.SendApplicationPause(hidden);
}

bool FramePacer::RunFrame(engine::Engine& engine, int targetFrameRate) {
    if (hidden_) return false;
    const double interval = 1.0 / (targetFrameRate > 0 ? targetFrameRate : DefaultFrameRate);
    if (!started_) {
        started_ = true;
        lastFrame_ = timing_.now() - interval;
        nextDue_ = lastFrame_;
    }
    for (double now = timing_.now(); now < nextDue_; now = timing_.now()) timing_.sleep(nextDue_ - now);
    const double start = timing_.now();
    // Due times follow a fixed beat, so sleeping a little long does not slow the game down; a
    // frame that ran late starts a new beat instead of hurrying to catch up.
    nextDue_ += interval;
    if (nextDue_ <= start) nextDue_ = start + interval;
    const double frameTime = start - lastFrame_;
    lastFrame_ = start;
    engine.Step(static_cast<float>(frameTime));
    return true;
}

} // namespace kestrun_app
