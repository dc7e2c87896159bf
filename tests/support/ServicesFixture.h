#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Program.h"
#include "engine/platform/Clock.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "framework/features/OfflineManager.h"
#include "framework/features/ScoreManager.h"
#include "framework/features/UpgradesManager.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/GameCurrencyManager.h"
#include "support/HeadlessFixture.h"

namespace testsupport {

/// A settings folder of a test's own, used as the resources root while alive.
class TempAssets {
public:
    TempAssets() : previous_(engine::Resources::Root()) { engine::Resources::SetRoot(dir_.Str()); }
    ~TempAssets() { engine::Resources::SetRoot(previous_); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes the asset at a resource path ("Offline System/Settings").
    void Write(const std::string& path, const std::string& json) {
        const auto file = dir_.Path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        engine::Resources::ClearCache();
    }

private:
    TempDir dir_;
    std::string previous_;
};

/// The engine fixture, booting the framework services of currencies, offline time, score and
/// upgrades (in the program's declaration order) against the fixture's data folder.
class ServicesFixture : public EngineFixture {
protected:
    static std::vector<Corvel::Scripts::Core::LaunchInitialiser> Initialisers() {
        using namespace Corvel::Scripts::Systems;
        return {
            UpgradesSystem::UpgradesManager::LaunchInitialiser(),
            ScoreSystem::ScoreManager::LaunchInitialiser(),
            PubSubSystem::PubSubManager::LaunchInitialiser(),
            OfflineSystem::OfflineManager::LaunchInitialiser(),
            GameCurrencySystem::CurrencyManager::LaunchInitialiser(),
            GameCurrencySystem::GameCurrencyManager::LaunchInitialiser(),
        };
    }

    void BootServices() {
        engine::SaveStore::OpenDefault(data->Str());
        Corvel::Scripts::Core::CorvelCore::Initialize(Initialisers());
    }

    /// As if the process ended and started again on the same data folder; the wall clock keeps
    /// its time and moves on by `awaySeconds`.
    void Restart(double awaySeconds = 0) {
        const double wall = engine->GetClock().WallSeconds();
        engine.reset();
        Kestrun::Content::Program::ResetServices();
        engine = std::make_unique<engine::Engine>();
        engine->SetClock(std::make_unique<engine::ManualClock>(wall + awaySeconds));
        BootServices();
    }

    /// As if the program were installed anew: a fresh process on an empty data folder.
    void Reinstall() {
        engine.reset();
        Kestrun::Content::Program::ResetServices();
        data = std::make_unique<TempDir>();
        engine = std::make_unique<engine::Engine>();
    }

    /// The engine's simulated clock.
    engine::ManualClock& Clock() { return dynamic_cast<engine::ManualClock&>(engine->GetClock()); }
};

} // namespace testsupport
