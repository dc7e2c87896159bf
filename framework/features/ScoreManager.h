#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Systems::ScoreSystem {

/// A persisted score and high score, with score milestones every CustomScoreStep and a notice
/// the first time a run beats the high score.
class ScoreManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"ScoreManager", &Initialize, {}}; }

    static std::int32_t Score();
    /// Equal values change nothing. Otherwise: passes at most one milestone (raising
    /// OnCustomScoreBeat for milestones above 0), reports the first beating of a high score of at
    /// least 1 (OnHighscoreBeat), then raises OnScoreChange(score, delta). Nothing is saved.
    static void SetScore(std::int32_t value);
    static std::int32_t Highscore();

    /// Distance between milestones; 0 switches them off.
    static std::int32_t CustomScoreStep();
    static void SetCustomScoreStep(std::int32_t step);
    static float NextCustomScore();

    /// Writes the score.
    static void Save();
    /// Ends a run: keeps a better score as the high score (written), then sets the score to 0
    /// without notices, deletes the stored score and re-arms the high-score notice.
    static void Reset();
    /// Starts the milestones again from 0.
    static void ResetCustomScore();

    static engine::Event<std::int32_t, std::int32_t>& OnScoreChange();
    static engine::Event<float>& OnCustomScoreBeat();
    static engine::Event<std::int32_t>& OnHighscoreBeat();

private:
    static void Initialize();
};

} // namespace Corvel::Scripts::Systems::ScoreSystem
