#include "game/crowds/Crowd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/ParticleEffect.h"
#include "engine/anim/PerlinNoise.h"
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
    for (auto* v : {&swayedX, &noiseX, &noiseY, &noise}) v->reserve(n);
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

glm::vec3 Crowd::Sway(const glm::vec3& p, const CrowdSettings& s) const {
    const float v = engine::PerlinNoise(noiseOffset.x + p.x * s.noiseScale, p.z * s.noiseScale + noiseOffset.y);
    return {(2.0f * v - 1.0f) * s.noiseOffsetRadius, 0.0f, 0.0f};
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
    swayedX.resize(n);
    noiseX.resize(n);
    noiseY.resize(n);
    noise.resize(n);
    // The noise is sampled for all points at once, which is much cheaper than one by one: first
    // at the points, then at the swayed points. A sway is along x only, so both share their y, and
    // only x is carried between the passes.
    const float scale = settings.noiseScale;
    const float radius = settings.noiseOffsetRadius;
    const glm::vec2 offset = noiseOffset;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 w(toWorld * glm::vec4(points[i], 1.0f));
        targets[i] = w;
        swayedX[i] = w.x;
        noiseX[i] = offset.x + w.x * scale;
        noiseY[i] = w.z * scale + offset.y;
    }
    engine::PerlinNoise(noiseX, noiseY, noise);
    for (std::size_t i = 0; i < n; ++i) {
        swayedX[i] += (2.0f * noise[i] - 1.0f) * radius;
        noiseX[i] = offset.x + swayedX[i] * scale;
    }
    engine::PerlinNoise(noiseX, noiseY, noise);
    for (std::size_t i = 0; i < n; ++i) targets[i].x = swayedX[i] + (2.0f * noise[i] - 1.0f) * radius;
}

void Crowd::OnFrame() {
    if (pointIndexByUnit.Count() == 0) {
        crowdCenter = GetTransform().Position();
        return;
    }
    RefreshTargets(Settings());
    const float dt = engine::Time::DeltaTime();
    glm::vec3 sum(0.0f);
    // Handed over a group at a time, so the units' arithmetic can run several at once.
    constexpr std::size_t Group = Unit::MoveGroup;
    std::array<Unit*, Group> units;
    std::array<engine::Transform*, Group> transforms;
    std::array<glm::vec3, Group> goals, next;
    std::size_t n = 0;
    const auto move = [&] {
        Unit::MoveAll({units.data(), n}, {transforms.data(), n}, {goals.data(), n}, dt, {next.data(), n});
        for (std::size_t i = 0; i < n; ++i) sum += next[i];
        n = 0;
    };
    pointIndexByUnit.ForEach([&](const UnitMap::Entry& e) {
        units[n] = e.unit;
        transforms[n] = e.transform;
        goals[n] = targets[static_cast<std::size_t>(e.index)];
        if (++n == Group) move();
    });
    move();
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
