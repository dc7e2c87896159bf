#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PreparedInstance.h"
#include "engine/core/Routine.h"
#include "game/level/LevelGenerationSettings.h"
#include "game/level/Road.h"
#include "game/level/TileHolder.h"
#include "game/level/TileHolderFinish.h"
#include "game/level/TilePicker.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// Draws the road of a level number and lays its tiles out a few tile lengths ahead of the
/// player's crowd, keeping at most `maxTiles` tile objects alive.
class LevelGenerator : public engine::Component {
public:
    /// The road of a level: the same level number and settings always give the same road.
    /// Settings with enemyEncounters x > y are reported and give a road without tiles.
    static Road GenerateRoad(std::int32_t levelIndex, const LevelGenerationSettings& settings);
    /// The road of a level with the game's settings.
    static Road GenerateRoad(std::int32_t levelIndex);

    /// Sets what the road is laid out ahead of (the player's crowd).
    void Initialize(engine::Transform* target);
    /// Draws the road, runs the first layout pass at once and sets FinishPoint.
    void StartLevelGeneration(std::int32_t levelIndex);
    /// Stops the layout and removes every tile object, oldest first.
    void ResetGeneration();
    /// Lays every remaining tile of the current road out at once and stops the paced layout
    /// (previews of the whole road; the game itself never holds more than `maxTiles`).
    void LayOutWholeRoad();

    /// The finish tile object once laid out; nullptr before that and after a reset.
    TileHolderFinish* FinishTile() const { return finishTile_.Get(); }
    /// Forward position of the far end of the road.
    float FinishPoint() const { return finishPoint_; }

    /// The tile objects alive, oldest first.
    const std::deque<engine::Ref<TileHolder>>& ActiveTiles() const { return activeTiles_; }
    /// Index of the next road tile to lay out.
    int SpawnedTileCount() const { return spawnedTileCount_; }
    /// The road being laid out (empty before the first start).
    const std::shared_ptr<const Road>& CurrentRoad() const { return road_; }
    bool IsLayingOut() const { return roadGeneration_.IsRunning(); }

    TilePicker tileTemplates;

private:
    static const LevelGenerationSettings& Settings();
    engine::Routine RoadGeneration(std::shared_ptr<const Road> road);
    float WantedPoint() const;
    // Instantiates the road's next tile; false when it cannot be built.
    bool SpawnNextTile(const Road& road);
    void DestroyTile(TileHolder* tile);
    /// Builds every tile of the road ahead, inactive, when the level is drawn (before play).
    void PrepareTiles(const Road& road);
    void DiscardPreparedTiles();

    int spawnedTileCount_ = 0;
    float lastSpawnPoint_ = 0;
    engine::Ref<engine::SceneObject> target_;
    engine::RoutineHandle roadGeneration_;
    engine::WaitSeconds roadUpdateTime_{0.1f};
    std::deque<engine::Ref<TileHolder>> activeTiles_;
    // One per road tile, in road order; laying a tile out takes its prepared copy.
    std::vector<engine::PreparedInstance> preparedTiles_;
    engine::Ref<TileHolderFinish> finishTile_;
    float finishPoint_ = 0;
    // Kept until the next start, so records outlive the tile objects that still refer to them
    // while their destruction is pending.
    std::shared_ptr<const Road> road_;
    LevelGenerationSettings settings_;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
