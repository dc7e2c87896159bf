/*
 * Checks that a text label shows the current level number, follows changes to it while the display
 * is enabled, and catches up when it is enabled again.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/UIGraphic.h"
#include "framework/core/CorvelCore.h"
#include "game/flow/GameData.h"
#include "game/presentation/LevelDisplay.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Kestrun::Scripts::Systems::Gameplay::GameData;
using Kestrun::Scripts::UI::Elements::LevelDisplay;

class LevelDisplayTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        CorvelCore::Initialize({GameData::LaunchInitialiser()});
        auto* o = engine::SceneObject::Create("Level Label");
        label = o->AddComponent<engine::UIText>();
        // Shares its object with the text added just above, which is the one it writes to.
        display = o->AddComponent<LevelDisplay>();
    }
    engine::UIText* label = nullptr;
    LevelDisplay* display = nullptr;
};

// No frame runs before the check, so the text is already written during set-up.
TEST_F(LevelDisplayTest, ShowsLevelOneBeforeAnyLevelWasPlayed) { EXPECT_EQ(label->Text(), "Level 1"); }

TEST_F(LevelDisplayTest, FollowsTheCounterOnlyWhileEnabled) {
    GameData::CurrentLevel->SetValue(12);
    EXPECT_EQ(label->Text(), "Level 12");
    display->SetEnabled(false);
    GameData::CurrentLevel->SetValue(130);
    EXPECT_EQ(label->Text(), "Level 12");
    display->SetEnabled(true);
    EXPECT_EQ(label->Text(), "Level 130") << "rewritten when enabled again";
    // Negative numbers are written as they are, with no lower limit applied.
    GameData::CurrentLevel->SetValue(-4);
    EXPECT_EQ(label->Text(), "Level -4");
}
} // namespace
