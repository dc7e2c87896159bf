/*
 * Checks how a ValueTracker keeps an integer in step with the save store. It starts from the
 * stored value or else the default, and an assignment notifies listeners before it writes. Several
 * tests read or change the store from inside a listener, which makes that order visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/SaveManager.h"
#include "game/flow/ValueTracker.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using Kestrun::Scripts::Systems::Gameplay::ValueTracker;

using ValueTrackerTest = testsupport::EngineFixture;

TEST_F(ValueTrackerTest, StartsFromTheStoreOrTheDefaultAndWritesItBack) {
    ValueTracker fresh("fresh", 4);
    EXPECT_EQ(fresh.Value(), 4);
    EXPECT_EQ(SaveManager::Load<std::int32_t>("fresh", -1), 4) << "the default is written at creation";

    // Stored before the tracker exists, so the 9 has to win over the default of 4.
    SaveManager::Save<std::int32_t>("kept", 9);
    ValueTracker kept("kept", 4);
    EXPECT_EQ(kept.Value(), 9);
}

TEST_F(ValueTrackerTest, AssignmentNotifiesThenWrites) {
    ValueTracker t("k", 0);
    std::vector<int> seen;
    std::vector<int> storedDuringNotice;
    t.OnValueChanged.Add([&](std::int32_t v) {
        seen.push_back(v);
        storedDuringNotice.push_back(SaveManager::Load<std::int32_t>("k", -1));
    });
    t.SetValue(5);
    EXPECT_EQ(seen, (std::vector<int>{5}));
    EXPECT_EQ(storedDuringNotice, (std::vector<int>{0})) << "listeners run before the write";
    EXPECT_EQ(SaveManager::Load<std::int32_t>("k", -1), 5);
}

TEST_F(ValueTrackerTest, AssigningTheSameValueNotifiesAndWritesAgain) {
    ValueTracker t("k", 3);
    int notices = 0;
    t.OnValueChanged.Add([&](std::int32_t) {
        ++notices;
        SaveManager::Delete("k"); // so the write that follows shows
    });
    // An equal value is not skipped. The listener has just deleted the key, so its presence
    // afterwards proves a new write.
    t.SetValue(3);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(SaveManager::Exists("k"));
    EXPECT_EQ(SaveManager::Load<std::int32_t>("k", -1), 3);
}

TEST_F(ValueTrackerTest, AListenerThatAssignsWinsAndIsWrittenLast) {
    ValueTracker t("k", 1);
    std::vector<int> seen;
    t.OnValueChanged.Add([&](std::int32_t v) {
        seen.push_back(v);
        // The inner assignment of 7 finishes while the assignment of 5 is still notifying.
        // Whatever the outer call does afterwards must not put 5 back into the store. The
        // condition ends the recursion at the second notice.
        if (v == 5) t.SetValue(7);
    });
    t.SetValue(5);
    EXPECT_EQ(seen, (std::vector<int>{5, 7}));
    EXPECT_EQ(t.Value(), 7);
    EXPECT_EQ(SaveManager::Load<std::int32_t>("k", -1), 7);
}

TEST_F(ValueTrackerTest, ResetGoesBackToTheDefaultNotifiesAndStoresIt) {
    ValueTracker t("k", 1);
    t.SetValue(12);
    std::vector<int> seen;
    t.OnValueChanged.Add([&](std::int32_t v) { seen.push_back(v); });
    // The default is the 1 given to the constructor, not the stored 12.
    t.Reset();
    EXPECT_EQ(t.Value(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_TRUE(SaveManager::Exists("k"));
    EXPECT_EQ(SaveManager::Load<std::int32_t>("k", -1), 1);
}

} // namespace
