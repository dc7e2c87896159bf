#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace testsupport {
class TempDir;
}

namespace kestrun_app {

/// The game without a window: the engine on a simulated clock, the program booted against a
/// data folder, the game scene loaded, frames at a fixed 60 per second. Same seed and input give
/// the same run.
class HeadlessGame {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;
    /// The engine's random seed, so every run of the same input matches.
    static constexpr std::uint64_t Seed = 20261223;

    /// `dataDirectory` empty: a fresh temporary folder, removed afterwards.
    /// `level` > 0 (or any set value): the saved current level is set to it before the scene loads.
    HeadlessGame(const std::string& dataDirectory, const int* level = nullptr);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void Frame();
    long long Frames() const { return frames_; }
    engine::Engine& GetEngine() { return *engine_; }
    const std::string& DataDirectory() const { return dataDirectory_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    std::string dataDirectory_;
    bool ownsDirectory_ = false;
    long long frames_ = 0;
};

} // namespace kestrun_app
