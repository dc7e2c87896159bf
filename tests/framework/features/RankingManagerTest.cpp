/*
 * Climbs a ladder of ranks by assigning points and checks promotions, completion rates and what is
 * stored. SetCurrentRankPoints promotes one rank at a time, reports each new rank through
 * OnRankUp, and saves both index and points. The ladder tests use four temporary ranks; the others
 * take an empty ladder or the program's own assets. Handlers are added after booting and before
 * RankingManager::Initialize.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/RankingManager.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelSaveKeys;
using Corvel::Scripts::Systems::RankingSystem::RankingManager;
using Corvel::Scripts::Systems::RankingSystem::RankSettings;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

class RankingManagerTest : public testsupport::ServicesFixture {};

class RankingLadderTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        const char* names[] = {"Wood", "Stone", "Iron", "Gold"};
        // A target is the score at which its rank is left: Wood ends at 100, Stone at 200, Iron at
        // 400.
        const int targets[] = {100, 200, 400, 0}; // the last target plays no part
        // The leading digit keeps the files in ladder order when sorted by name; without it Gold
        // would come first.
        for (int i = 0; i < 4; ++i)
            assets.Write("Ranking System/" + std::to_string(i + 1) + " " + names[i],
                         std::string(R"({"$type": "RankSettings", "rankName": ")") + names[i] +
                             R"(", "targetPoints": )" + std::to_string(targets[i]) + "}");
    }
    void Start() {
        BootServices();
        // Added before Initialize, so a promotion raised while the stored state is loaded would be
        // recorded too.
        RankingManager::OnRankUp().Add([this](const RankSettings& rank) { promotions.push_back(rank.RankName()); });
        RankingManager::Initialize();
    }
    testsupport::TempAssets assets;
    std::vector<std::string> promotions;
};

TEST_F(RankingLadderTest, PointsReachingSeveralTargetsPromoteInTurn) {
    Start();
    ASSERT_EQ(RankingManager::RanksCount(), 4);
    EXPECT_EQ(RankingManager::CurrentRankSettings()->RankName(), "Wood");
    EXPECT_FLOAT_EQ(RankingManager::CurrentRankCompletionRate(), 0);

    RankingManager::SetCurrentRankPoints(250);
    // 250 reaches Wood's 100 and Stone's 200 but not Iron's 400, so there are two promotions, and
    // each names the rank entered.
    EXPECT_EQ(promotions, (std::vector<std::string>{"Stone", "Iron"}));
    EXPECT_EQ(RankingManager::CurrentRankIndex(), 2);
    EXPECT_EQ(RankingManager::CurrentRankSettings()->RankName(), "Iron");
    EXPECT_EQ(SaveManager::Load<int>(CorvelSaveKeys::CurrentRankIndex, -1), 2);
    EXPECT_EQ(SaveManager::Load<int>(CorvelSaveKeys::CurrentRankPoints, -1), 250);
    EXPECT_FLOAT_EQ(RankingManager::CurrentRankCompletionRate(), 0.25f); // 250 of 200..400
    // Two of the four ranks lie behind the current one.
    EXPECT_FLOAT_EQ(RankingManager::RanksTotalCompletionRate(), 0.5f);
}

TEST_F(RankingLadderTest, PointsNeverFall) {
    Start();
    RankingManager::SetCurrentRankPoints(150);
    // A lower value is dropped both in memory and in the store, so points can be assigned without
    // comparing them first.
    RankingManager::SetCurrentRankPoints(120);
    EXPECT_EQ(RankingManager::CurrentRankPoints(), 150);
    EXPECT_EQ(SaveManager::Load<int>(CorvelSaveKeys::CurrentRankPoints, -1), 150);
    EXPECT_FLOAT_EQ(RankingManager::CurrentRankCompletionRate(), 0.5f); // 150 of 100..200
}

TEST_F(RankingLadderTest, LastRankIsNeverLeft) {
    Start();
    RankingManager::SetCurrentRankPoints(100000);
    // Four ranks allow three promotions. Gold's target of 0 is not compared, or the points would
    // push past the end.
    EXPECT_EQ(promotions.size(), 3u);
    EXPECT_TRUE(RankingManager::CurrentRankIsLastRank());
    EXPECT_FLOAT_EQ(RankingManager::CurrentRankCompletionRate(), 1);
    // An index outside the ladder is held to its ends: 99 reads rank 3 and -3 reads rank 0.
    EXPECT_EQ(RankingManager::GetRankSettingsByIndex(99)->RankName(), "Gold");
    EXPECT_EQ(RankingManager::GetRankSettingsByIndex(-3)->RankName(), "Wood");
}

TEST_F(RankingLadderTest, RestartRestoresRankWithoutReplayingPromotions) {
    Start();
    RankingManager::SetCurrentRankPoints(250);
    // Emptied so that only promotions raised by the second launch would show. The stored index
    // already matches 250 points, so no target is left to pass.
    promotions.clear();
    Restart();
    RankingManager::OnRankUp().Add([this](const RankSettings& rank) { promotions.push_back(rank.RankName()); });
    RankingManager::Initialize();
    EXPECT_TRUE(promotions.empty());
    EXPECT_EQ(RankingManager::CurrentRankIndex(), 2);
    EXPECT_EQ(RankingManager::CurrentRankPoints(), 250);
}

TEST_F(RankingLadderTest, StoredIndexBeyondTheLadderIsKeptWithinIt) {
    // Stored before the launch that reads it; with four ranks, 9 is held to 3.
    SaveManager::Save<int>(CorvelSaveKeys::CurrentRankIndex, 9);
    Start();
    EXPECT_EQ(RankingManager::CurrentRankIndex(), 3);
    EXPECT_EQ(RankingManager::CurrentRankSettings()->RankName(), "Gold");
}

TEST_F(RankingManagerTest, EmptyLadderReadsSafely) {
    // With nothing written to it, this leaves the manager no ranks to load.
    testsupport::TempAssets assets;
    RankingManager::Initialize();
    EXPECT_EQ(RankingManager::RanksCount(), 0);
    EXPECT_EQ(RankingManager::CurrentRankSettings(), nullptr);
    EXPECT_EQ(RankingManager::GetRankSettingsByIndex(0), nullptr);
    EXPECT_FLOAT_EQ(RankingManager::RanksTotalCompletionRate(), 0);
    // With no rank to complete, the current rate reads 1 while the total reads 0. Points are still
    // accepted and stored below.
    EXPECT_FLOAT_EQ(RankingManager::CurrentRankCompletionRate(), 1);
    RankingManager::SetCurrentRankPoints(50);
    EXPECT_EQ(RankingManager::CurrentRankPoints(), 50);
    EXPECT_EQ(SaveManager::Load<int>(CorvelSaveKeys::CurrentRankPoints, -1), 50);
}

TEST_F(RankingManagerTest, ShippedLadderLoadsInOrder) {
    RankingManager::Initialize();
    ASSERT_GE(RankingManager::RanksCount(), 2);
    // The bound leaves out the last rank, whose target is unused: four ranks would compare pairs
    // 0-1 and 1-2 only.
    for (int i = 0; i + 2 < RankingManager::RanksCount(); ++i)
        EXPECT_LT(RankingManager::GetRankSettingsByIndex(i)->TargetPoints(),
                  RankingManager::GetRankSettingsByIndex(i + 1)->TargetPoints());
}
} // namespace
