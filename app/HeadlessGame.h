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
    /// Scratch folders are "kestrun-headless-PID-XXXXXX" in the temporary folder.
    static constexpr const char* ScratchPrefix = "kestrun-headless-";
    /// The engine's random seed, so every run of the same input matches.
    static constexpr std::uint64_t Seed = 20261223;

    /// `dataDirectory` empty: a fresh scratch folder, removed afterwards; so is a folder that
    /// another kestrun is using (Notice() then says so).
    /// `level` > 0 (or any set value): the saved current level is set to it before the scene loads.
    HeadlessGame(const std::string& dataDirectory, const int* level = nullptr);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void Frame();
    long long Frames() const { return frames_; }
    engine::Engine& GetEngine() { return *engine_; }
    const std::string& DataDirectory() const { return dataDirectory_; }
    /// What the player should be told about the folder played on (empty: nothing).
    const std::string& Notice() const { return notice_; }
    /// Ends the run as the app would go away: the go-to-background notice saves what is left.
    /// Once; the destructor does it when nobody did.
    void End();
    /// Whether everything the run saved is in its store.
    bool SavedEverything() const;

    /// Removes scratch folders whose process is gone (a killed run leaves its own behind).
    static int RemoveStaleScratchFolders();

private:
    std::unique_ptr<engine::Engine> engine_;
    std::string dataDirectory_;
    std::string notice_;
    bool ownsDirectory_ = false;
    bool ended_ = false;
    long long frames_ = 0;
};

} // namespace kestrun_app
