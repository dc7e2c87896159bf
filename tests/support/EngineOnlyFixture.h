#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace testsupport {

/// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

/// The engine alone, as another game would use it: a running engine with the save store in a
/// temporary folder, every static reset and the resource cache empty. Knows nothing of the game.
class EngineOnlyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Advances frames at 60 per second.
    void Frames(int count) { engine->RunFrames(count, kFrame); }
    void Seconds(double seconds) { engine->RunSeconds(seconds, kFrame); }
    /// Where the test's pointer, key and lifecycle events go, as the window's would.
    engine::InputQueue& Input() { return engine->Input(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<TempDir> data;
    std::unique_ptr<engine::Engine> engine;
};

} // namespace testsupport
