/*
 * Tracks the score of a run and announces changes, milestones at a settable step, and the first
 * time the high score is passed. SetScore does the announcing, while the high score itself moves
 * only in Reset, which ends the run. The score is persisted only through Save, so call that before
 * leaving a run that is to be resumed.
 */
#include "framework/features/ScoreManager.h"

#include "engine/core/StaticState.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"

namespace Corvel::Scripts::Systems::ScoreSystem {
using Core::CorvelSaveKeys;
using SaveSystem::SaveManager;

namespace {
struct State {
    std::int32_t score = 0;
    std::int32_t highscore = 0;
    std::int32_t customScoreStep = 0;
    // The next milestone to pass; 0 means that none has been set up yet.
    float nextCustomScore = 0;
    bool wasHighscoreBeaten = false;
    engine::Event<std::int32_t, std::int32_t> onScoreChange;
    engine::Event<float> onCustomScoreBeat;
    engine::Event<std::int32_t> onHighscoreBeat;
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

void ScoreManager::Initialize() {
    // Restored before the high score: at first launch that is still 0, so bringing back a saved
    // score cannot announce a beaten record.
    SetScore(SaveManager::Load<std::int32_t>(CorvelSaveKeys::Score, 0));
    S().highscore = SaveManager::Load<std::int32_t>(CorvelSaveKeys::Highscore, 0);
}

std::int32_t ScoreManager::Score() { return S().score; }
std::int32_t ScoreManager::Highscore() { return S().highscore; }
std::int32_t ScoreManager::CustomScoreStep() { return S().customScoreStep; }
void ScoreManager::SetCustomScoreStep(std::int32_t step) { S().customScoreStep = step; }
float ScoreManager::NextCustomScore() { return S().nextCustomScore; }

void ScoreManager::SetScore(std::int32_t value) {
    auto& state = S();
    if (value == state.score) return;
    const std::int32_t old = state.score;
    // Stored before the events, so a handler that calls Score() gets the new value.
    state.score = value;

    // With a step of 10, a score of 1 only moves the milestone from 0 to 10; 11 then announces 10
    // and moves it to 20. A score of exactly 10 is not enough, and one call passes at most one
    // milestone, however large the jump.
    if (state.customScoreStep >= 1 && state.nextCustomScore < static_cast<float>(value)) {
        if (state.nextCustomScore > 0) state.onCustomScoreBeat.Invoke(state.nextCustomScore);
        state.nextCustomScore += static_cast<float>(state.customScoreStep);
    }
    // A high score of 0 means there is no record to beat, so a first run stays silent. The flag
    // limits the event to once per run.
    if (value > state.highscore && state.highscore >= 1 && !state.wasHighscoreBeaten) {
        state.wasHighscoreBeaten = true;
        state.onHighscoreBeat.Invoke(value);
    }
    // Taken wide: the difference of two extreme scores wraps rather than overflowing.
    state.onScoreChange.Invoke(value, static_cast<std::int32_t>(static_cast<std::int64_t>(value) - old));
}

void ScoreManager::Save() { SaveManager::Save<std::int32_t>(CorvelSaveKeys::Score, S().score); }

void ScoreManager::Reset() {
    auto& state = S();
    if (state.score > state.highscore) {
        state.highscore = state.score;
        SaveManager::Save<std::int32_t>(CorvelSaveKeys::Highscore, state.highscore);
    }
    // Assigned directly rather than through SetScore, so a reset raises no OnScoreChange.
    state.score = 0;
    SaveManager::Delete(CorvelSaveKeys::Score);
    // The next run beats the new high score afresh.
    state.wasHighscoreBeaten = false;
}

// Reset leaves the milestone alone, so a new run that counts milestones from the start needs this
// call as well.
void ScoreManager::ResetCustomScore() { S().nextCustomScore = 0; }

engine::Event<std::int32_t, std::int32_t>& ScoreManager::OnScoreChange() { return S().onScoreChange; }
engine::Event<float>& ScoreManager::OnCustomScoreBeat() { return S().onCustomScoreBeat; }
engine::Event<std::int32_t>& ScoreManager::OnHighscoreBeat() { return S().onHighscoreBeat; }

} // namespace Corvel::Scripts::Systems::ScoreSystem
