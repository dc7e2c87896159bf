#pragma once
#include <functional>

namespace engine {
class Engine;
}

namespace kestrun_app {

/// Paces the window's frames. While the window is minimised or hidden the game is paused: no
/// frame runs, nothing is drawn and no gameplay time passes; it resumes where it was. Otherwise
/// a frame runs at most at the target frame rate, the pacer sleeping until it is due (a swap
/// that waits for the display's refresh only makes that sleep shorter). The clock and the sleep
/// are given, so tests drive the pacing with a clock of their own.
class FramePacer {
public:
    /// The frame rate used when the device asks for none (a target of 0 or less).
    static constexpr int DefaultFrameRate = 60;

    struct Timing {
        std::function<double()> now;       ///< seconds on a steady clock
        std::function<void(double)> sleep; ///< sleeps about that many seconds; none: never waits
    };

    explicit FramePacer(Timing timing);

    /// The window was minimised or hidden (true), or shown again (false). Each change delivers
    /// the application pause notice to `engine`.
    void SetHidden(engine::Engine& engine, bool hidden);
    bool Paused() const { return hidden_; }

    /// Waits until the next frame is due and runs it on `engine`, with the time since the last
    /// one as its frame time. Runs nothing and returns false while paused.
    bool RunFrame(engine::Engine& engine, int targetFrameRate);

private:
    Timing timing_;
    bool hidden_ = false;
    bool started_ = false;
    double lastFrame_ = 0;
    double nextDue_ = 0;
};

} // namespace kestrun_app
