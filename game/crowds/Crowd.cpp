#include "game/crowds/Crowd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/ParticleEffect.h"
#include "engine/anim/PerlinNoise.h"
#include "engine/anim/PerlinNoiseRows.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "framework/core/CustomExtensions.h"
#include "framework/core/PoolingManager.h"
#include "game/crowds/CrowdSettings.h"
#include "game/crowds/Unit.h"
#include "game/flow/GameData.h"

namespace Kestrun::Scripts::Systems::Crowds {
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;

const CrowdSettings& Crowd::Settings() const { return Gameplay::GameData::GameSettings().CrowdSettings(); }

float Crowd::CrowdRadius() const { return std::sqrt(static_cast<float>(unitCount)) * Settings().radius; }

glm::vec3 Crowd::FormationPoint(int i, int n, float radius) {
    const float f = static_cast<float>(i + 1) / static_cast<float>(n + 1);
    const float d = radius * std::sqrt(static_cast<float>(n)) * std::sqrt(f);
    const float a = static_cast<float>(i + 1) * 10.166408f;
    return {std::sin(a) * d, 0.0f, std::cos(a) * d};
}

void Crowd::Prepare() {
    ReserveForUnits();
    if (const engine::Template* fx = Settings().unitDeathFx) preparedDeathFx.Prepare(fx);
}

void Crowd::ReserveForUnits() {
    const auto n = static_cast<std::size_t>(std::max(Settings().maxUnitCount, 0));
    points.reserve(n);
    targets.reserve(n);
    scratch.reserve(n);
    pointIndexByUnit.Reserve(n);
}

void Crowd::OnCreated() {
    ReserveForUnits();
    if (const engine::Template* fx = Settings().unitDeathFx) {
        engine::SceneObject* instance = preparedDeathFx.Take(fx);
        if (instance) {
            instance->ForEachComponentInChildren<engine::ParticleEffect>(
                [&](engine::ParticleEffect* effect) { effect->SetStartColor(colorSettings->color); }, true);
            unitDeathFx = instance->GetComponent<engine::ParticleEffect>();
        }
    }
}

void Crowd::RefreshPoints() {
    points.resize(static_cast<std::size_t>(std::max(unitCount, 0)));
    targetsValid = false;
    const float radius = Settings().radius;
    for (int i = 0; i < unitCount; ++i) points[static_cast<std::size_t>(i)] = FormationPoint(i, unitCount, radius);
}

void Crowd::UpdateVolume() {
    if (unitsVolume) unitsVolume->SetRadius(CrowdRadius() + 0.5f);
}

namespace {

/// What the sway of every point shares this frame.
struct SwayField {
    glm::vec2 offset;
    float scale, radius;
};

/// The crowd's placement in the world, each entry of its upper three rows in every lane of T, for
/// placing one point (T = float) or four (T = Float4).
template <class T>
struct Placement {
    explicit Placement(const glm::mat4& m) {
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row) entry[column][row] = engine::Splat<T>(m[column][row]);
    }
    T entry[4][3];
};

/// A point placed in the world, summed as the matrix product sums it.
template <class T>
void ToWorld(const Placement<T>& placement, T px, T py, T pz, T& x, T& y, T& z) {
    const auto& m = placement.entry;
    x = (m[0][0] * px + m[1][0] * py) + (m[2][0] * pz + m[3][0] * 1.0f);
    y = (m[0][1] * px + m[1][1] * py) + (m[2][1] * pz + m[3][1] * 1.0f);
    z = (m[0][2] * px + m[1][2] * py) + (m[2][2] * pz + m[3][2] * 1.0f);
}

/// How far along x the noise value at a place sways it.
template <class T>
T SwayOffset(const SwayField& f, T noise) {
    return (2.0f * noise - 1.0f) * f.radius;
}

/// A world x swayed once by the noise value at its place.
template <class T>
T Swayed(const SwayField& f, T x, T noise) {
    return x + SwayOffset(f, noise);
}

template <class T>
T NoiseX(const SwayField& f, T x) {
    return f.offset.x + x * f.scale;
}

template <class T>
T NoiseY(const SwayField& f, T z) {
    return z * f.scale + f.offset.y;
}

} // namespace

glm::vec3 Crowd::Sway(const glm::vec3& p, const CrowdSettings& s) const {
    const SwayField f{noiseOffset, s.noiseScale, s.noiseOffsetRadius};
    return {SwayOffset(f, engine::PerlinNoise(NoiseX(f, p.x), NoiseY(f, p.z))), 0.0f, 0.0f};
}

glm::vec3 Crowd::GetWorldPoint(int index) const {
    const glm::vec3 w = GetTransform().TransformPoint(points[static_cast<std::size_t>(index)]);
    return w + Sway(w, Settings());
}

void Crowd::RefreshTargets(const CrowdSettings& settings) {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    if (targetsValid && targetsSettings == &settings && toWorld == targetsPlacement) return;
    targetsValid = true;
    targetsSettings = &settings;
    targetsPlacement = toWorld;
    const std::size_t n = points.size();
    targets.resize(n);
    // Where a unit walks: its point placed in the world, swayed along x, then swayed again at the
    // swayed place. The noise costs much less sampled four points at a time, and a block of groups
    // at a time, so that one group's lookups overlap another's arithmetic. A sway is along x only,
    // so both samples of a point share their y, and mostly their cell: the second reuses the
    // first's corner gradients.
    const SwayField f{noiseOffset, settings.noiseScale, settings.noiseOffsetRadius};
    using engine::Float4;
    using engine::PerlinNoiseRows;
    const Placement<Float4> placement4(toWorld);
    constexpr std::size_t Block = 16;
    std::array<PerlinNoiseRows, Block> rows;
    std::array<Float4, Block> x, y, z, atX, atY, noise;
    std::size_t i = 0;
    while (i + 4 <= n) {
        const std::size_t groups = std::min(Block, (n - i) / 4);
        for (std::size_t g = 0; g < groups; ++g) {
            Float4 px, py, pz;
            engine::LoadTriples(&points[i + 4 * g], px, py, pz);
            ToWorld(placement4, px, py, pz, x[g], y[g], z[g]);
            atX[g] = NoiseX(f, x[g]);
            atY[g] = NoiseY(f, z[g]);
        }
        PerlinNoiseRows::PlaceAndSample(atY.data(), atX.data(), rows.data(), noise.data(), groups);
        for (std::size_t g = 0; g < groups; ++g) {
            x[g] = Swayed(f, x[g], noise[g]);
            atX[g] = NoiseX(f, x[g]);
        }
        PerlinNoiseRows::Sample(rows.data(), atX.data(), noise.data(), groups);
        for (std::size_t g = 0; g < groups; ++g)
            engine::StoreTriples(&targets[i + 4 * g], Swayed(f, x[g], noise[g]), y[g], z[g]);
        i += 4 * groups;
    }
    const Placement<float> placement1(toWorld);
    for (; i < n; ++i) {
        const glm::vec3& p = points[i];
        float x1, y1, z1;
        ToWorld(placement1, p.x, p.y, p.z, x1, y1, z1);
        const float noiseY = NoiseY(f, z1);
        const float once = Swayed(f, x1, engine::PerlinNoise(NoiseX(f, x1), noiseY));
        targets[i] = {Swayed(f, once, engine::PerlinNoise(NoiseX(f, once), noiseY)), y1, z1};
    }
}

void Crowd::OnFrame() {
    if (pointIndexByUnit.Count() == 0) {
        crowdCenter = GetTransform().Position();
        return;
    }
    RefreshTargets(Settings());
    glm::vec3 sum(0.0f);
    Unit::MoveAll(pointIndexByUnit.Entries(), targets.data(), engine::Time::DeltaTime(), sum);
    crowdCenter = sum / static_cast<float>(pointIndexByUnit.Count());
}

void Crowd::AddUnits(int amount) {
    const CrowdSettings& s = Settings();
    if (unitCount + amount > s.maxUnitCount) amount = s.maxUnitCount - unitCount;
    unitCount += amount;
    RefreshPoints();
    for (int i = 0; i < amount; ++i) {
        Unit* unit = PoolingManager::GetObject<Unit>(s.unitTemplate);
        if (!unit) break;
        unit->Owner().SetActive(true);
        AddUnit(unit);
    }
    UpdateVolume();
    OnUnitCountChange.Invoke(unitCount, amount);
}

void Crowd::AddUnit(Unit* unit) {
    pointIndexByUnit[unit] = static_cast<int>(pointIndexByUnit.Count());
    engine::Transform& t = unit->GetTransform();
    // A unit reused straight after a fight may still carry that fight's tweens.
    engine::Tweens::Kill(t);
    t.SetPosition(GetTransform().Position());
    t.SetLocalScale(0.0f);
    engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    unit->Initialize(colorSettings->material, &Settings());
}

void Crowd::RemoveUnit(Unit* unit) {
    --unitCount;
    pointIndexByUnit.Remove(unit);
    OnUnitCountChange.Invoke(unitCount, -1);
}

void Crowd::DestroyUnit(Unit* unit, bool spawnFx) {
    if (spawnFx) {
        if (auto* fx = unitDeathFx.Get()) {
            fx->GetTransform().SetPosition(unit->GetTransform().Position());
            fx->Play();
        }
    }
    PoolingManager::ReturnObject(unit);
}

void Crowd::RemoveAllUnits() {
    // The walk takes the buffer for itself, so a handler that empties or refills this crowd
    // meanwhile works on its own; once warm nothing is allocated.
    std::vector<Unit*> snapshot = std::move(scratch);
    scratch.clear();
    pointIndexByUnit.Units(snapshot);
    for (Unit* unit : snapshot) {
        RemoveUnit(unit);
        DestroyUnit(unit, false);
    }
    if (snapshot.capacity() > scratch.capacity()) {
        snapshot.clear();
        scratch = std::move(snapshot);
    }
    if (auto* fx = unitDeathFx.Get()) fx->Clear();
}

void Crowd::Cleanup() {
    RemoveAllUnits();
    if (auto* fx = unitDeathFx.Get()) engine::SceneObject::Destroy(&fx->Owner());
}

void Crowd::RepositionUnits() {
    RefreshPoints();
    UpdateVolume();
    int next = 0;
    pointIndexByUnit.ForEach([&](UnitMap::Entry& e) { e.index = next++; });
}

Unit* Crowd::GetClosestUnit(const glm::vec3& point) const {
    const glm::vec3 c = GetTransform().Position();
    const glm::vec3 delta = point - c;
    const float len = glm::length(delta);
    const glm::vec3 u = len > 0 ? delta / len : glm::vec3(0.0f);
    Unit* best = nullptr;
    float bestScore = 0;
    pointIndexByUnit.ForEach([&](const UnitMap::Entry& e) {
        const float score = Corvel::Scripts::Utilities::CustomExtensions::GetDistanceAlong(
            e.unit->GetTransform().Position(), point, u);
        if (!best || score < bestScore) {
            best = e.unit;
            bestScore = score;
        }
    });
    return best;
}

} // namespace Kestrun::Scripts::Systems::Crowds
