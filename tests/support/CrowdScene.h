#pragma once
// Booted game services with crowds, the player's controller and a finish tile built in code from
// the real components and templates, for the crowd, fight and indicator tests.
#include <algorithm>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "content/CrowdAssembly.h"
#include "content/Templates.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/resources/Resources.h"
#include "game/crowds/ColorSettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/UserCrowdController.h"
#include "game/level/TileHolderFinish.h"
#include "game/presentation/DragInput.h"
#include "support/HeadlessFixture.h"

namespace Kestrun::Scripts::UI::Gameplay {
class DragInput;
}

namespace testsupport {

/// The program booted (settings, pools, haptics over a recording device); crowds are added by the
/// test. Units come from the shipped crowd settings: radius 0.5, at most 200 units.
class CrowdFixture : public EngineFixture {
protected:
    using Crowd = Kestrun::Scripts::Systems::Crowds::Crowd;
    using UserCrowdController = Kestrun::Scripts::Systems::Crowds::UserCrowdController;

    void SetUp() override {
        EngineFixture::SetUp();
        haptics = &engine::Haptics::Install<engine::RecordingHapticsDevice>();
        Boot();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Haptics::Install(nullptr);
    }

    /// A crowd as the tiles and the scene assemble one (body, volume, movement, labels, circle).
    Crowd* MakeCrowd(const std::string& name, const glm::vec3& position, const std::string& tag = "Enemy",
                     glm::vec2 movementSpeed = {0, 0}, const std::string& colors = "Crowds/Enemy Colors") {
        engine::ConstructionScope scope;
        engine::SceneObject* object = engine::SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        return Kestrun::Content::AssembleCrowd(
            *object, engine::Resources::Load<Kestrun::Scripts::Systems::Crowds::CrowdColorsSettings>(colors),
            movementSpeed, tag);
    }

    /// The player's crowd with its controller; without a drag surface it runs straight ahead.
    UserCrowdController* MakePlayer(const glm::vec3& position = {0, 0, 0}, glm::vec2 movementSpeed = {4, 10},
                                    Kestrun::Scripts::UI::Gameplay::DragInput* input = nullptr) {
        engine::ConstructionScope scope;
        engine::SceneObject* object = engine::SceneObject::Create("Player Crowd");
        object->GetTransform().SetPosition(position);
        Crowd* crowd = Kestrun::Content::AssembleCrowd(
            *object,
            engine::Resources::Load<Kestrun::Scripts::Systems::Crowds::CrowdColorsSettings>("Crowds/Player Colors"),
            movementSpeed, "Player");
        auto* controller = object->AddComponent<UserCrowdController>();
        controller->crowd = crowd;
        controller->input = input;
        return controller;
    }

    /// A finish tile from its template, placed at `position` (the giant stands 16 ahead of it).
    Kestrun::Scripts::Systems::LevelGeneration::TileHolderFinish* MakeFinishTile(const glm::vec3& position) {
        engine::SceneObject* tile = engine::Template::Find(Kestrun::Content::Templates::FinishTile)
                                        ->Instantiate(position, glm::quat(1, 0, 0, 0));
        return tile->GetComponent<Kestrun::Scripts::Systems::LevelGeneration::TileHolderFinish>();
    }

    /// Runs frames until `done` holds, at most `limit`; returns the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 60 * 20) {
        int n = 0;
        while (n < limit && !done()) {
            Frames(1);
            ++n;
        }
        return n;
    }

    int Pulses(engine::HapticType type) const {
        return static_cast<int>(std::count(haptics->Played().begin(), haptics->Played().end(), type));
    }

    engine::RecordingHapticsDevice* haptics = nullptr;
};

} // namespace testsupport
