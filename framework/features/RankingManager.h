#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/features/RankSettings.h"

namespace Corvel::Scripts::Systems::RankingSystem {

/// A ladder of ranks (the RankSettings assets of "Ranking System", in path order) climbed with
/// persisted rank points that never fall. Started by its user; not a launch initialiser.
class RankingManager {
public:
    /// Loads the ranks, the stored rank index (kept within the ladder) and then the stored points,
    /// which promote further only if the ladder's targets now ask for it.
    static void Initialize();

    static std::int32_t CurrentRankPoints();
    /// Points below the current ones change nothing. New points are written, then every promotion
    /// they reach happens in turn (each written and announced with OnRankUp).
    static void SetCurrentRankPoints(std::int32_t value);
    static std::int32_t CurrentRankIndex();
    /// The current rank, or nullptr when the ladder is empty.
    static const RankSettings* CurrentRankSettings();

    static int RanksCount();
    /// Index ÷ count (0 for an empty ladder).
    static float RanksTotalCompletionRate();
    static bool CurrentRankIsLastRank();
    /// The rank at the index clamped into the ladder, or nullptr when it is empty.
    static const RankSettings* GetRankSettingsByIndex(int index);
    /// Progress from the previous rank's target to the current one's; 1 on the last rank.
    static float CurrentRankCompletionRate();

    static engine::Event<const RankSettings&>& OnRankUp();

private:
    static void SetCurrentRankIndex(std::int32_t index);
    static bool IsPromotionDue();
};

} // namespace Corvel::Scripts::Systems::RankingSystem
