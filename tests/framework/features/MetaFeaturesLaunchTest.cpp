/*
 * Launches seven services with one call to CorvelCore::Initialize, then checks the order in which
 * they ran, that no error was logged, and that three behaviour objects stand in the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "framework/features/audio/AudioManager.h"
#include "framework/features/creative/CreativeManager.h"
#include "framework/features/debugging/ConsoleDefaultActionsAndVariables.h"
#include "framework/features/graphics/GraphicsManager.h"
#include "framework/features/input/InputManager.h"
#include "framework/features/storereview/StoreReviewManager.h"
#include "support/HeadlessFixture.h"
#include "support/LogSwitch.h"

namespace {
using namespace Corvel::Scripts::Systems;
using Corvel::Scripts::Core::CorvelCore;

class MetaFeaturesLaunch : public testsupport::EngineFixture {};

TEST_F(MetaFeaturesLaunch, StartInDeclarationOrderWithoutComplaint) {
    // Both objects come before Initialize, since the capture has to exist while the services
    // launch for their errors to be found below.
    testsupport::LogSwitch on(true);
    engine::LogCapture log;
    // Declaration order of the program's table, restricted to these services.
    CorvelCore::Initialize({
        StoreReviewSystem::StoreReviewManager::LaunchInitialiser(),
        PubSubSystem::PubSubManager::LaunchInitialiser(),
        InputSystem::InputManager::LaunchInitialiser(),
        GraphicsSystem::GraphicsManager::LaunchInitialiser(),
        CreativeSystem::CreativeManager::LaunchInitialiser(),
        DebuggingSystem::ConsoleDefaultActionsAndVariables::LaunchInitialiser(),
        AudioSystem::AudioManager::LaunchInitialiser(),
    });
    EXPECT_EQ(CorvelCore::LastRunOrder(),
              (std::vector<std::string>{"StoreReviewManager", "PubSubManager", "InputManager", "GraphicsManager",
                                        "CreativeManager", "ConsoleDefaultActionsAndVariables", "AudioManager"}));
    // The streamed operand is evaluated only when the expectation fails, which means the list has
    // an entry; index 0 is therefore never read from an empty list.
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty()) << log.Messages(engine::LogLevel::Error)[0];
    for (const char* name : {"Input Manager Behaviour", "Audio Manager Behaviour", "Debugging Manager Behaviour"})
        EXPECT_NE(engine::SceneObject::Find(name), nullptr) << name;
    // No expectation follows: the frames only have to run through with the launched services in
    // place.
    Frames(3);
}

} // namespace
