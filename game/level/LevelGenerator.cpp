/*
 * Draws a road of tile records from a level number, then turns the records into scene objects as
 * the target moves forward. StartLevelGeneration copies the settings, draws the road, prepares
 * inactive copies and starts the RoadGeneration routine, which lays tiles through SpawnNextTile
 * and destroys the oldest beyond the limit. The routine and LayOutWholeRoad share
 * spawnedTileCount_, so both continue from the same tile. A start does not clear that counter or
 * the live tiles; ResetGeneration does, so it belongs between two levels.
 */
#include "game/level/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/flow/GameData.h"
#include "game/level/EnemyTile.h"
#include "game/level/WallTile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {
namespace {
// Truncates toward zero, held at the 32-bit limits (NaN gives 0): bad settings must not make
// the conversion undefined.
std::int32_t TruncateToInt32(float value) {
    // NaN fails both comparisons below, so without this test it would reach the cast.
    if (std::isnan(value)) return 0;
    // 2147483647 has no exact float, so the bound is 2^31, the first value that no longer fits.
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

const LevelGenerationSettings& LevelGenerator::Settings() {
    return Gameplay::GameData::GameSettings().LevelGenerationSettings();
}

Road LevelGenerator::GenerateRoad(std::int32_t levelIndex) { return GenerateRoad(levelIndex, Settings()); }

Road LevelGenerator::GenerateRoad(std::int32_t levelIndex, const LevelGenerationSettings& settings) {
    Road road;
    const glm::ivec2 encounters = settings.EnemyEncounters();
    if (encounters.x > encounters.y) {
        engine::Log::Error("Level generation settings: enemyEncounters (" + std::to_string(encounters.x) + ", " +
                           std::to_string(encounters.y) + ") needs x <= y; no road is drawn");
        return road;
    }

    // The draws below happen in a fixed order; changing it changes every player's roads.
    auto random = std::make_shared<SubtractiveRandom>(levelIndex);
    // The upper bound is exclusive: encounters of (1, 4) give 1 to 3 groups.
    const std::int32_t groups = random->Next(encounters.x, encounters.y);
    road.tiles.push_back(std::make_shared<Tile>(random, TileType::Start));

    // Estimate of the player's crowd, assuming the better gate is always taken.
    std::int32_t estimate = 1;
    for (std::int32_t group = 0; group < groups; ++group) {
        for (;;) {
            auto wallTile = std::make_shared<WallTile>(random);
            const auto& walls = wallTile->Walls();
            // With an estimate of 10, gates of +15 and x3 add 15 and 20, so best is 20 and the
            // candidate 30. The 0 keeps a pair of losing gates from lowering the estimate.
            const std::int32_t best = std::max({0, walls[0]->GetAddition(estimate), walls[1]->GetAddition(estimate)});
            const std::int32_t ceiling = random->Next(50, 100);
            const std::int32_t candidate = ClampToInt32(static_cast<std::int64_t>(estimate) + best);
            const float ceilingShare = static_cast<float>(ceiling) / 100.0f;
            const float candidateShare = static_cast<float>(candidate) / 100.0f;
            // A ceiling of 60 and a candidate of 75 end the run of gates. The ceiling lies in 50
            // to 99, so a candidate up to 50 is always kept and one of 100 or more never is. The
            // rejected tile leaves the estimate alone, but its draws are used up and shape the
            // rest of the road.
            if (ceilingShare < candidateShare) break;
            road.tiles.push_back(std::move(wallTile));
            estimate = candidate;
        }
        // The last group gets no crowd, because the finish tile follows it directly.
        if (group != groups - 1) {
            const std::int32_t lossPercent = TruncateToInt32(settings.EnemyLoss() * 100.0f);
            // A loss of 0.2 draws a share of 80 to 99 percent. Share 80 of an estimate of 50 gives
            // 40 - 1 = 39 enemies and leaves 11. For an estimate of 1 the size lies between -1 and
            // 0 and truncates to no enemies.
            const std::int32_t share = random->Next(ClampToInt32(100LL - lossPercent), 100);
            const float size = static_cast<float>(share) / 100.0f * static_cast<float>(estimate) - 1.0f;
            const std::int32_t enemy = TruncateToInt32(size);
            road.tiles.push_back(std::make_shared<EnemyTile>(random, TileType::Crowd, enemy));
            estimate = ClampToInt32(static_cast<std::int64_t>(estimate) - enemy);
        }
    }

    // An estimate of 50 gives 34 hit points; an estimate of 1 would give less than zero and is
    // raised to 1.
    const float hitPoints = std::clamp(static_cast<float>(estimate) * 0.7f - 1.0f, 1.0f, 2147483648.0f);
    road.tiles.push_back(std::make_shared<EnemyTile>(random, TileType::Finish, TruncateToInt32(hitPoints)));
    return road;
}

void LevelGenerator::Initialize(engine::Transform* target) { target_ = target ? &target->Object() : nullptr; }

void LevelGenerator::StartLevelGeneration(std::int32_t levelIndex) {
    // Two layout routines must never share the counters.
    if (roadGeneration_.IsRunning()) StopRoutine(roadGeneration_);
    // A level is laid out with the settings it started with, so settings edited while it runs
    // take effect from the next level.
    settings_ = Settings();
    road_ = std::make_shared<const Road>(GenerateRoad(levelIndex, settings_));
    // Must come before the routine starts: its first pass runs at once and already takes prepared
    // copies.
    PrepareTiles(*road_);
    roadGeneration_ = StartRoutine(RoadGeneration(road_));
    // Five tiles of length 40 put the far end at 200.
    finishPoint_ = settings_.TileLength() * static_cast<float>(road_->tiles.size());
}

void LevelGenerator::ResetGeneration() {
    if (roadGeneration_.State()) StopRoutine(roadGeneration_);
    spawnedTileCount_ = 0;
    lastSpawnPoint_ = 0;
    while (!activeTiles_.empty()) {
        TileHolder* oldest = activeTiles_.front().Get();
        activeTiles_.pop_front();
        DestroyTile(oldest);
    }
    // The finish tile was also in activeTiles_, so it has just been destroyed and must not be
    // handed out by FinishTile.
    finishTile_.Reset();
    DiscardPreparedTiles();
}

void LevelGenerator::PrepareTiles(const Road& road) {
    DiscardPreparedTiles();
    preparedTiles_.resize(road.tiles.size());
    // Each copy sits at its tile's road index, where SpawnNextTile looks it up; after a missing
    // template the remaining entries stay unprepared.
    for (std::size_t k = 0; k < road.tiles.size(); ++k) {
        const engine::Template* tileTemplate = tileTemplates.FindTemplate(road.tiles[k]->type);
        if (!tileTemplate) break; // laying out stops there too, and reports it
        engine::PreparedInstance& prepared = preparedTiles_[k];
        prepared.Prepare(tileTemplate);
        // What the tile itself would build during play, built now as well.
        if (engine::SceneObject* object = prepared.Object())
            if (auto* holder = object->GetComponent<TileHolder>()) holder->Prepare();
    }
}

void LevelGenerator::DiscardPreparedTiles() {
    for (auto& prepared : preparedTiles_) {
        // The holder drops what it built itself while its object still exists; only then is the
        // copy discarded.
        if (engine::SceneObject* object = prepared.Object())
            if (auto* holder = object->GetComponent<TileHolder>()) holder->DiscardPrepared();
        prepared.Discard();
    }
    preparedTiles_.clear();
}

// With the target at 30, a tile length of 40 and 2 tiles ahead, the road is wanted up to 110.
// Without a target the position counts as 0.
float LevelGenerator::WantedPoint() const {
    const float position = target_ ? target_->GetTransform().Position().z : 0.0f;
    const auto& settings = settings_;
    return position + settings.TileLength() * static_cast<float>(settings.TilesAhead());
}

void LevelGenerator::DestroyTile(TileHolder* tile) {
    if (!tile) return;
    tile->ResetData();
    engine::SceneObject::Destroy(&tile->Owner());
}

bool LevelGenerator::SpawnNextTile(const Road& road) {
    // There is no range check here: callers must first make sure that spawnedTileCount_ is below
    // the tile count. The counter moves only on success, so a failed tile remains the next one.
    const int k = spawnedTileCount_;
    const Tile& tile = *road.tiles[static_cast<std::size_t>(k)];
    const engine::Template* tileTemplate = tileTemplates.GetTemplate(tile.type);
    if (!tileTemplate) return false; // the rest of the road stays unbuilt
    const glm::vec3 at(0.0f, 0.0f, settings_.TileLength() * static_cast<float>(k));
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    // The copy prepared when the level was drawn, or (past the prepared ones) a new one.
    engine::SceneObject* object = static_cast<std::size_t>(k) < preparedTiles_.size()
                                      ? preparedTiles_[static_cast<std::size_t>(k)].Take(tileTemplate, at, upright)
                                      : tileTemplate->Instantiate(at, upright);
    TileHolder* holder = object ? object->GetComponent<TileHolder>() : nullptr;
    if (!holder) {
        engine::Log::Error("Tile template " + tileTemplate->Name() + " has no TileHolder at its root");
        if (object) engine::SceneObject::Destroy(object);
        return false;
    }
    holder->Initialize(tile);
    activeTiles_.emplace_back(holder);
    // Stays null if the finish template's holder is of another type.
    if (tile.type == TileType::Finish) finishTile_ = dynamic_cast<TileHolderFinish*>(holder);
    ++spawnedTileCount_;
    return true;
}

void LevelGenerator::LayOutWholeRoad() {
    if (!road_) return;
    // The routine is stopped first, so its trimming to the tile limit cannot remove tiles laid
    // here.
    if (roadGeneration_.State()) StopRoutine(roadGeneration_);
    const int tileCount = static_cast<int>(road_->tiles.size());
    while (spawnedTileCount_ < tileCount && SpawnNextTile(*road_)) {
    }
}

// Taking the road by value keeps it alive across the waits, even if road_ is replaced meanwhile.
engine::Routine LevelGenerator::RoadGeneration(std::shared_ptr<const Road> road) {
    // One length before tile 0, so the first step lands on 0. With length 40, 2 tiles ahead and
    // the target at 0, the point goes -40, 0, 40, 80 and the first pass lays three tiles.
    lastSpawnPoint_ = -settings_.TileLength();
    const int tileCount = static_cast<int>(road->tiles.size());
    for (;;) {
        if (spawnedTileCount_ >= tileCount) co_return;
        const float tileLength = settings_.TileLength();
        while (lastSpawnPoint_ < WantedPoint()) {
            if (!SpawnNextTile(*road)) co_return;
            lastSpawnPoint_ += tileLength;
            // Past the last tile only the counters would move; stopping here also bounds a
            // pass when the target jumps far ahead or the tile length is not positive.
            if (spawnedTileCount_ >= tileCount) break;
        }
        // Runs after laying, so with a limit of 5 the sixth tile pushes out the first. The pass
        // that lays the last tile still trims; the routine ends when it next wakes.
        while (static_cast<long long>(activeTiles_.size()) > settings_.MaxTiles()) {
            TileHolder* oldest = activeTiles_.front().Get();
            activeTiles_.pop_front();
            DestroyTile(oldest);
        }
        co_await roadUpdateTime_;
    }
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
