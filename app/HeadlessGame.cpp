#include "app/HeadlessGame.h"

#include <filesystem>
#include <random>
#include <unistd.h>

#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/flow/GameData.h"

namespace kestrun_app {

HeadlessGame::HeadlessGame(const std::string& dataDirectory, const int* level) {
    dataDirectory_ = dataDirectory;
    if (dataDirectory_.empty()) {
        dataDirectory_ = (std::filesystem::temp_directory_path() /
                          ("kestrun-headless-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}())))
                             .string();
        ownsDirectory_ = true;
    }
    Kestrun::Content::Program::ResetServices();
    engine::EngineOptions options;
    // The player's own store keeps real moments (offline time); a scratch one stays fully simulated.
    options.systemWallClock = !ownsDirectory_;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Random::InitState(20261223);
    Kestrun::Content::Program::Boot(dataDirectory_);
    if (level) Kestrun::Scripts::Systems::Gameplay::GameData::CurrentLevel->SetValue(*level);
    Kestrun::Content::Program::EnterGameScene();
}

HeadlessGame::~HeadlessGame() {
    // The run ends as the app would go away: the go-to-background notice saves the balances.
    engine_->SendApplicationPause(true);
    engine_.reset();
    Kestrun::Content::Program::ResetServices();
    if (ownsDirectory_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDirectory_, ec);
    }
}

void HeadlessGame::Frame() {
    engine_->Step(FrameTime);
    ++frames_;
}

} // namespace kestrun_app
