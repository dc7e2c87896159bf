/*
 * Keeps a player's place on a ladder of ranks as two saved numbers, the points and the rank index.
 * Setting points drives everything: they are stored, then the index moves up one rank at a time
 * while the current target is reached, and each step is saved and announced. The index is kept
 * within the ladder, and the functions that use it as a position first rule out an empty ladder.
 * Initialize must run first, since it loads the ranks.
 */
#include "framework/features/RankingManager.h"

#include <algorithm>

#include "engine/core/StaticState.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"

namespace Corvel::Scripts::Systems::RankingSystem {
using Core::CorvelSaveKeys;
using SaveSystem::SaveManager;

namespace {
struct State {
    std::vector<std::shared_ptr<const RankSettings>> ranks;
    std::int32_t currentRankPoints = 0;
    std::int32_t currentRankIndex = 0;
    // Points at an asset held through ranks, so it must be set again whenever that list is
    // rebuilt; SetCurrentRankIndex does so.
    const RankSettings* currentRankSettings = nullptr;
    engine::Event<const RankSettings&> onRankUp;
};

State& S() { return engine::StaticState<State>::Get(); }

// Signed on purpose: for an empty ladder Count() - 1 is −1, where an unsigned size would wrap to a
// huge number.
int Count() { return static_cast<int>(S().ranks.size()); }
} // namespace

void RankingManager::Initialize() {
    auto& state = S();
    state.ranks.clear();
    for (const auto& path : engine::Resources::FindAll<RankSettings>(Core::CorvelResourcesPaths::Ranks))
        state.ranks.push_back(engine::Resources::Load<RankSettings>(path));
    // SetCurrentRankPoints ignores values below the current ones, so without this a repeated
    // Initialize could not load lower stored points.
    state.currentRankPoints = 0;
    // The index first: assigning the points on top of it promotes only when the stored points
    // already reach a target (the ladder changed), instead of replaying every promotion at launch.
    SetCurrentRankIndex(SaveManager::Load<std::int32_t>(CorvelSaveKeys::CurrentRankIndex, 0));
    SetCurrentRankPoints(SaveManager::Load<std::int32_t>(CorvelSaveKeys::CurrentRankPoints, 0));
}

std::int32_t RankingManager::CurrentRankPoints() { return S().currentRankPoints; }
std::int32_t RankingManager::CurrentRankIndex() { return S().currentRankIndex; }
const RankSettings* RankingManager::CurrentRankSettings() { return S().currentRankSettings; }

void RankingManager::SetCurrentRankIndex(std::int32_t index) {
    auto& state = S();
    // A stored index beyond a ladder that has since shrunk must not read past its end.
    state.currentRankIndex = Count() == 0 ? 0 : std::clamp(index, 0, Count() - 1);
    SaveManager::Save<std::int32_t>(CorvelSaveKeys::CurrentRankIndex, state.currentRankIndex);
    // Refreshed together with the index, so the two cannot disagree when a promotion is announced.
    state.currentRankSettings = GetRankSettingsByIndex(state.currentRankIndex);
}

bool RankingManager::IsPromotionDue() {
    auto& state = S();
    // Also covers the empty ladder, where 0 >= −1 holds, so the element access below always has a
    // rank to read.
    if (CurrentRankIsLastRank()) return false;
    return state.currentRankPoints >= state.ranks[static_cast<std::size_t>(state.currentRankIndex)]->targetPoints;
}

void RankingManager::SetCurrentRankPoints(std::int32_t value) {
    auto& state = S();
    if (value < state.currentRankPoints) return;
    // An equal value is not written again but still reaches the loop, so a first rank with a
    // target of 0 is left even at 0 points.
    if (value != state.currentRankPoints) SaveManager::Save<std::int32_t>(CorvelSaveKeys::CurrentRankPoints, value);
    state.currentRankPoints = value;
    // With targets 100, 250 and 500, going from 0 to 300 points promotes twice, to index 1 and
    // then 2, and raises two events. The last rank ends the loop whatever its target.
    while (IsPromotionDue()) {
        SetCurrentRankIndex(state.currentRankIndex + 1);
        state.onRankUp.Invoke(*state.currentRankSettings);
    }
}

int RankingManager::RanksCount() { return Count(); }

float RankingManager::RanksTotalCompletionRate() {
    if (Count() == 0) return 0;
    // Stays below 1 even on the last rank: index 4 of 5 ranks gives 0.8.
    return static_cast<float>(S().currentRankIndex) / static_cast<float>(Count());
}

bool RankingManager::CurrentRankIsLastRank() { return S().currentRankIndex >= Count() - 1; }

const RankSettings* RankingManager::GetRankSettingsByIndex(int index) {
    if (Count() == 0) return nullptr;
    return S().ranks[static_cast<std::size_t>(std::clamp(index, 0, Count() - 1))].get();
}

float RankingManager::CurrentRankCompletionRate() {
    auto& state = S();
    // Returns before the lookups below, which need a rank in the ladder.
    if (CurrentRankIsLastRank()) return 1;
    const auto index = static_cast<std::size_t>(state.currentRankIndex);
    const float points = static_cast<float>(state.currentRankPoints);
    const float target = static_cast<float>(state.ranks[index]->targetPoints);
    const float previous = index == 0 ? 0.0f : static_cast<float>(state.ranks[index - 1]->targetPoints);
    const float span = target - previous;
    // Only a ladder whose targets do not rise gives an empty span; its rank is as good as done.
    if (!(span > 0)) return 1;
    // With targets 100 and 250 and the second rank current, 175 points give (175 − 100) / (250 −
    // 100) = 0.5. The result is not clamped: it is negative when the points lie below the previous
    // target.
    return (points - previous) / span;
}

engine::Event<const RankSettings&>& RankingManager::OnRankUp() { return S().onRankUp; }

} // namespace Corvel::Scripts::Systems::RankingSystem
