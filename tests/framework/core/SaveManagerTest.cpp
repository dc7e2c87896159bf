/*
 * Saves values through the static SaveManager, reopens the default store on the fixture's data
 * folder and checks what can still be read. The default passed to a read differs from the saved
 * value, so a lost entry cannot pass for a kept one. Deletions are checked through the same
 * reopening.
 */
#include <gtest/gtest.h>

#include "engine/save/SaveStore.h"
#include "framework/core/SaveManager.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

class SaveManagerTest : public testsupport::EngineFixture {
protected:
    // The process ends and starts again on the same data folder.
    void Restart() { engine::SaveStore::OpenDefault(data->Str()); }
};

TEST_F(SaveManagerTest, ValuesOfEveryTypeSurviveARestart) {
    SaveManager::Save("CV_V", false);
    SaveManager::Save<std::int32_t>("CV_S", 120);
    SaveManager::Save("CV_CA", 12.5f);
    // Has to stay a double all the way: near 1.7e9 a float moves in steps of 128, so the 0.25
    // would vanish.
    SaveManager::Save("CV_LTO", 1.7e9 + 0.25);
    Restart();
    EXPECT_EQ(SaveManager::Load("CV_V", true), false);
    EXPECT_EQ(SaveManager::Load<std::int32_t>("CV_S", 0), 120);
    EXPECT_EQ(SaveManager::Load("CV_CA", 0.0f), 12.5f);
    EXPECT_EQ(SaveManager::Load("CV_LTO", 0.0), 1.7e9 + 0.25);
}

TEST_F(SaveManagerTest, DeleteAndDeleteAllLeaveDefaults) {
    SaveManager::Save<std::int32_t>("a", 1);
    SaveManager::Save<std::int32_t>("b", 2);
    SaveManager::Delete("a");
    Restart();
    EXPECT_FALSE(SaveManager::Exists("a"));
    EXPECT_EQ(SaveManager::Load<std::int32_t>("a", 7), 7);
    EXPECT_TRUE(SaveManager::Exists("b"));

    SaveManager::DeleteAll();
    Restart();
    EXPECT_FALSE(SaveManager::Exists("b"));
    EXPECT_EQ(SaveManager::Load<std::int32_t>("b", 8), 8);
}

} // namespace
