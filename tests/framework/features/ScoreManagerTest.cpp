/*
 * Assigns scores to ScoreManager and checks the notices for score changes, milestones and a beaten
 * high score, along with what reaches the store. SetScore works in memory; Save writes the score,
 * and Reset ends a run by raising the stored high score if it was beaten and removing the stored
 * score. Tests that need a stored high score save it before the services boot, and handlers are
 * added after booting.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/ScoreManager.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelSaveKeys;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using Corvel::Scripts::Systems::ScoreSystem::ScoreManager;

class ScoreManagerTest : public testsupport::ServicesFixture {};

TEST_F(ScoreManagerTest, MilestonesAdvanceOneStepPerAssignment) {
    BootServices();
    ScoreManager::SetCustomScoreStep(10);
    std::vector<float> beats;
    ScoreManager::OnCustomScoreBeat().Add([&](float milestone) { beats.push_back(milestone); });
    // Each row lists all the beats since the start. At 35 only milestone 20 is reported, although
    // 30 is passed as well; 30 is left waiting until the next change, which comes with 36.
    struct Step {
        int score;
        std::vector<float> beatsSoFar;
        float next;
    } steps[] = {
        {5, {}, 10}, // only moves the milestone off 0
        {12, {10}, 20},
        {35, {10, 20}, 30}, // one step, however far the score jumped
        {36, {10, 20, 30}, 40},
        {36, {10, 20, 30}, 40}, // an equal score changes nothing
    };
    for (const auto& s : steps) {
        ScoreManager::SetScore(s.score);
        EXPECT_EQ(beats, s.beatsSoFar) << "at " << s.score;
        EXPECT_FLOAT_EQ(ScoreManager::NextCustomScore(), s.next) << "at " << s.score;
    }
    // Back at 0 the milestone is unset again, as it was before the first score.
    ScoreManager::ResetCustomScore();
    EXPECT_FLOAT_EQ(ScoreManager::NextCustomScore(), 0);
}

TEST_F(ScoreManagerTest, NoMilestonesWithoutAStep) {
    BootServices();
    int beats = 0;
    ScoreManager::OnCustomScoreBeat().Add([&](float) { ++beats; });
    // With no step set the milestone never leaves 0, and a milestone of 0 is not reported however
    // high the score climbs.
    for (int s : {5, 50, 500}) ScoreManager::SetScore(s);
    EXPECT_EQ(beats, 0);
    EXPECT_FLOAT_EQ(ScoreManager::NextCustomScore(), 0);
}

TEST_F(ScoreManagerTest, ScoreChangeCarriesTheDifference) {
    BootServices();
    std::vector<std::pair<int, int>> changes;
    ScoreManager::OnScoreChange().Add([&](int score, int delta) { changes.emplace_back(score, delta); });
    ScoreManager::SetScore(7);
    // The repeated 7 raises no notice. The drop to 3 does, with a signed difference of 3 - 7 = -4.
    ScoreManager::SetScore(7);
    ScoreManager::SetScore(3);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{7, 7}, {3, -4}}));
}

TEST_F(ScoreManagerTest, HighscoreBeatReportedOncePerRun) {
    SaveManager::Save<int>(CorvelSaveKeys::Highscore, 50);
    BootServices();
    std::vector<int> beats;
    ScoreManager::OnHighscoreBeat().Add([&](int score) { beats.push_back(score); });
    // 40 stays under the stored 50, 60 beats it, and 70 is silent because this run has already
    // reported.
    ScoreManager::SetScore(40);
    ScoreManager::SetScore(60);
    ScoreManager::SetScore(70);
    EXPECT_EQ(beats, std::vector<int>{60});
    EXPECT_EQ(ScoreManager::Highscore(), 50); // only a reset moves it

    // Reset takes over the 70 of the finished run, stores it and allows the notice again, so 80 is
    // measured against 70.
    ScoreManager::Reset();
    EXPECT_EQ(ScoreManager::Highscore(), 70);
    EXPECT_EQ(SaveManager::Load<int>(CorvelSaveKeys::Highscore, 0), 70);
    EXPECT_EQ(ScoreManager::Score(), 0);
    // The next run beats the new high score afresh.
    ScoreManager::SetScore(80);
    EXPECT_EQ(beats, (std::vector<int>{60, 80}));
}

TEST_F(ScoreManagerTest, StoredHighscoreOfZeroIsNeverBeaten) {
    BootServices();
    int beats = 0;
    ScoreManager::OnHighscoreBeat().Add([&](int) { ++beats; });
    // Nothing was stored, so the high score reads 0, which counts as having none to beat; a first
    // run is not announced.
    ScoreManager::SetScore(1000);
    EXPECT_EQ(beats, 0);
}

TEST_F(ScoreManagerTest, SaveResetAndRestart) {
    BootServices();
    ScoreManager::SetScore(42);
    // Assigning a score does not write it. Without the Save below, the 42 would not outlive the
    // restart.
    EXPECT_FALSE(SaveManager::Exists(CorvelSaveKeys::Score));
    ScoreManager::Save();
    Restart();
    EXPECT_EQ(ScoreManager::Score(), 42);

    int changes = 0;
    ScoreManager::OnScoreChange().Add([&](int, int) { ++changes; });
    ScoreManager::Reset();
    EXPECT_EQ(changes, 0); // reset is silent
    // The entry is deleted, not set to 0, and the launch after it falls back to 0. The high score
    // of 42 was written by the same Reset.
    EXPECT_FALSE(SaveManager::Exists(CorvelSaveKeys::Score));
    Restart();
    EXPECT_EQ(ScoreManager::Score(), 0);
    EXPECT_EQ(ScoreManager::Highscore(), 42);

    // A lower score does not lower the stored high score.
    ScoreManager::SetScore(10);
    ScoreManager::Reset();
    EXPECT_EQ(SaveManager::Load<int>(CorvelSaveKeys::Highscore, 0), 42);
}
} // namespace
