#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/PreparedInstance.h"
#include "game/crowds/CrowdBase.h"
#include "game/crowds/UnitMap.h"

namespace engine {
class ParticleEffect;
class SphereCollider;
} // namespace engine

namespace Kestrun::Scripts::Systems::Crowds {

class CrowdSettings;
class Unit;

/// A crowd of pooled units standing in a sunflower spiral around the object's position; units
/// walk to their points every frame, swaying sideways through a shared noise field.
class Crowd : public CrowdBase {
public:
    static constexpr float GoldenRatio = 1.618034f;

    /// The sphere trigger volume on the crowd's own object (set on the scene object).
    engine::SphereCollider* unitsVolume = nullptr;

    void AddUnits(int amount);
    void RemoveUnit(Unit* unit);
    void DestroyUnit(Unit* unit, bool spawnFx);
    void RemoveAllUnits();
    void Cleanup();
    void RepositionUnits();
    /// Called on a crowd built ahead of play (an enemy tile's): builds its death effect now,
    /// inactive, and sets aside room for the most units a crowd holds, so play allocates nothing.
    void Prepare();
    /// Destroys the effect Prepare built if the crowd never came to life.
    void DiscardPrepared() { preparedDeathFx.Discard(); }
    /// The unit furthest forward toward `point`, or nullptr for an empty crowd.
    Unit* GetClosestUnit(const glm::vec3& point) const;

    int UnitCount() const override { return unitCount; }
    void SetUnitCount(int value) override { unitCount = value; }
    glm::vec3 CrowdCenter() const override { return crowdCenter; }
    void SetCrowdCenter(const glm::vec3& value) override { crowdCenter = value; }
    float CrowdRadius() const;
    const UnitMap& PointIndexByUnit() const { return pointIndexByUnit; }
    const std::vector<glm::vec3>& Points() const { return points; }
    engine::ParticleEffect* UnitDeathFx() const { return unitDeathFx.Get(); }

    /// The local formation point of index i for a crowd of n units.
    static glm::vec3 FormationPoint(int i, int n, float radius);
    /// The world point of formation index i, swayed once.
    glm::vec3 GetWorldPoint(int index) const;
    /// Where this crowd samples the shared sway field.
    glm::vec2 NoiseOffset() const { return noiseOffset; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    const CrowdSettings& Settings() const;
    void AddUnit(Unit* unit);
    void RefreshPoints();
    void UpdateVolume();
    glm::vec3 Sway(const glm::vec3& worldPosition, const CrowdSettings& settings) const;
    /// Where the unit of each point walks this frame: the point's world position swayed twice.
    void RefreshTargets(const CrowdSettings& settings);

    glm::vec2 noiseOffset{1000.0f, 1000.0f};
    engine::Ref<engine::ParticleEffect> unitDeathFx;
    engine::PreparedInstance preparedDeathFx;
    void ReserveForUnits();
    std::vector<glm::vec3> points;
    int unitCount = 0;
    glm::vec3 crowdCenter{0.0f};
    UnitMap pointIndexByUnit;
    std::vector<Unit*> scratch;
    // Where each point's unit walks, one entry per point. The sway depends on the world position
    // alone, so targets made from the same placement, points and settings (a standing crowd) hold
    // without sampling the noise again.
    std::vector<glm::vec3> targets;
    glm::mat4 targetsPlacement{1.0f};
    const CrowdSettings* targetsSettings = nullptr;
    bool targetsValid = false;
};

} // namespace Kestrun::Scripts::Systems::Crowds
