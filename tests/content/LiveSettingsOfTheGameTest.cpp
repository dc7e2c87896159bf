#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/resources/LiveSettings.h"
#include "engine/resources/Resources.h"
#include "game/crowds/ColorSettings.h"
#include "game/level/LevelGenerator.h"
#include "game/presentation/CameraFollow.h"
#include "support/AssetDir.h"

namespace {
namespace fs = std::filesystem;
using State = engine::LiveSettings::Outcome::State;

void Edit(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    static int bump = 0;
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++bump));
}

// The game on a copy of its assets, watched as `kestrun --debug` watches them.
TEST(LiveSettingsOfTheGame, EditsReachTheGameAndBrokenOnesAreRefused) {
    const std::string shipped = engine::Resources::Root();
    testsupport::AssetDir assets;
    const fs::path root = engine::Resources::Root();
    fs::copy(shipped, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const int level = 1;
    kestrun_app::HeadlessGame game({}, &level);
    game.Frame();
    engine::LiveSettings live(root.string());

    // Every shipped asset the game has loaded reads again without a problem (none is refused
    // for a field its record does not know).
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Edit(entry.path().string(), text + "\n");
        }
    for (const auto& outcome : live.Poll()) {
        EXPECT_NE(outcome.state, State::Refused) << outcome.Notice();
        ++read;
    }
    EXPECT_GE(read, 5);
    live.ApplyPending();

    // A crowd colour shows at once: the player units' shared material takes it.
    Edit((root / "Crowds/Player Colors.json").string(),
         R"({"material": "Materials/Player Unit", "color": "#00FF00", "uiColor": "#3C8CFF8C"})");
    auto outcomes = live.Poll();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].state, State::Applied);
    const int baseColor = Kestrun::Scripts::Systems::Crowds::ColorSettings::BaseColor;
    EXPECT_EQ(engine::Material::Get("Materials/Player Unit")->GetColor(baseColor), engine::Color(0, 1, 0, 1));

    // So does the camera: the rig rides at the new offset and the lens turns on the next frame.
    Edit((root / "Camera Settings.json").string(), R"({"height": 30, "distance": 12, "pitch": 60, "fieldOfView": 40})");
    outcomes = live.Poll();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].state, State::Applied);
    game.Frame();
    const auto& scene = Kestrun::Content::GameScene::Current();
    EXPECT_EQ(scene.camera->fieldOfView, 40.0f);
    const glm::vec3 forward = scene.camera->GetTransform().Forward();
    EXPECT_NEAR(std::asin(-forward.y), glm::radians(60.0f), 1e-4f);
    auto* follow = scene.camera->GetTransform()
                       .Parent()
                       ->Object()
                       .GetComponent<Kestrun::Scripts::Systems::Gameplay::CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->Offset(), glm::vec3(0.0f, 30.0f, -12.0f));

    // A longer tile waits for the next level. Even put in place while level 2 runs, the level's
    // remaining tiles are laid out 40 apart, as it started.
    auto& generator = *Kestrun::Content::GameScene::Current().levelGenerator;
    generator.ResetGeneration();
    game.Frame();
    generator.StartLevelGeneration(2);
    const std::string generation = (root / "Level Generation Settings.json").string();
    Edit(generation,
         R"({"tilesAhead": 2, "maxTiles": 5, "tileLength": 50, "enemyEncounters": [1, 4], "enemyLoss": 0.2})");
    outcomes = live.Poll();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].state, State::Pending);
    EXPECT_EQ(live.ApplyPending(), 1);
    generator.LayOutWholeRoad();
    ASSERT_EQ(generator.SpawnedTileCount(), 11);
    for (std::size_t k = 0; k < generator.ActiveTiles().size(); ++k) {
        const auto* tile = generator.ActiveTiles()[k].Get();
        ASSERT_NE(tile, nullptr);
        const float z = tile->Owner().GetTransform().Position().z;
        EXPECT_EQ(std::fmod(z, 40.0f), 0.0f) << "tile at " << z;
    }
    EXPECT_EQ(generator.ActiveTiles().back().Get()->Owner().GetTransform().Position().z, 10 * 40.0f);
    EXPECT_EQ(generator.FinishPoint(), 11 * 40.0f);
    generator.ResetGeneration();
    game.Frame();
    generator.StartLevelGeneration(1);
    EXPECT_EQ(generator.FinishPoint(), 3 * 50.0f);

    // A broken edit is refused with file and field; the next level still has 50.
    engine::LogCapture log;
    Edit(generation,
         R"({"tilesAhead": 2, "maxTiles": 5, "tileLength": "long", "enemyEncounters": [1, 4], "enemyLoss": 0.2})");
    outcomes = live.Poll();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].state, State::Refused);
    EXPECT_NE(outcomes[0].Notice().find(generation + ": field 'tileLength'"), std::string::npos)
        << outcomes[0].Notice();
    EXPECT_EQ(log.Count("field 'tileLength'"), 1);
    EXPECT_EQ(live.ApplyPending(), 0);
    generator.ResetGeneration();
    game.Frame();
    generator.StartLevelGeneration(1);
    EXPECT_EQ(generator.FinishPoint(), 3 * 50.0f);
}

} // namespace
