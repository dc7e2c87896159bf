#pragma once
#include <cstddef>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Float4.h"
#include "framework/core/IPoolable.h"
#include "game/crowds/UnitMap.h"

namespace engine {
class Material;
class MeshRenderer;
class Transform;
} // namespace engine

namespace Kestrun::Scripts::Systems::Crowds {

class CrowdSettings;

/// One little character of a crowd; pooled, placed by its crowd every frame.
class alignas(64) Unit : public engine::Component, public Corvel::Scripts::Systems::PoolingSystem::IPoolable {
    // What a crowd's frame reads and writes of a moving unit lies in one cache line: the unit is
    // aligned to a line, and these fields follow the bases (the first ones in their padding).
    // Set when the last move left the unit exactly where it stood, with what that move was
    // given: a move from there with the same inputs changes nothing and is skipped.
    bool still = false;
    bool isAttackMode = false;

public:
    /// The per-frame displacement that maps to animation speed 1.
    float animationMaxSpeed = 1;

private:
    const CrowdSettings* settings = nullptr;

public:
    engine::Animator* unitAnimator = nullptr;

private:
    // This frame's displacement, and a fourth float (always 0) so that it is written as one row.
    glm::vec4 velocity{0.0f};
    // Where the animator keeps "Speed", written every frame.
    engine::Animator::FloatSlot speedSlot;
    // What a unit standing still adds.
    float stillStep = 0.0f;
    float stillGait = 0.0f;
    glm::vec3 stillAt{0.0f};
    glm::vec3 stillTarget{0.0f};

public:
    static const int Speed;
    static const int Offset;
    static const int IsAttacking;
    static const int IsDancing;
    static const int RandomID;

    engine::MeshRenderer* unitRenderer = nullptr;

    void Initialize(engine::Material* material, const CrowdSettings* settings);
    /// One frame of movement toward a world point.
    void Move(const glm::vec3& target);
    /// One frame of `deltaTime` seconds toward a world point; returns the unit's new world position.
    glm::vec3 Move(const glm::vec3& target, float deltaTime);
    /// One frame of `deltaTime` seconds for the unit of each entry (empty entries skipped) toward
    /// targets[entry.index], exactly as Move each would do; their new world positions are added to
    /// `sum` in the entries' order and, when `next` is given, written to it one per unit. A crowd
    /// moves all its units this way: their arithmetic is done four at a time.
    static void MoveAll(std::span<const UnitMap::Entry> entries, const glm::vec3* targets, float deltaTime,
                        glm::vec3& sum, glm::vec3* next = nullptr);
    /// Sets the animator's "Speed" (the unit's alone to write).
    void AnimateMovement(float speed);
    void ToggleFightAnimation(bool value);
    void ToggleDance(bool value);

    glm::vec3 Velocity() const { return glm::vec3(velocity); }
    bool IsAttackMode() const { return isAttackMode; }

    const engine::Template* OriginalTemplate() const override { return originalTemplate; }
    void SetOriginalTemplate(const engine::Template* original) override { originalTemplate = original; }

private:
    /// MoveAll for the units of the first `live` (1 to 4) entries, all with the rates `step` and
    /// `turn`, worked out together; returns `total` with their new positions added (lane by lane,
    /// in order), which are also written to `next`. Four entries are always read (those past
    /// `live` repeat the first).
    static engine::Float4 MoveFour(const UnitMap::Entry* walkers, std::size_t live, const glm::vec3* targets,
                                   float step, float turn, engine::Float4 total, glm::vec3*& next);
    /// MoveFour one unit after another: units not placed by their local values, turns off the
    /// ground plane.
    [[gnu::noinline]] static engine::Float4 MoveEach(const UnitMap::Entry* walkers, std::size_t live,
                                                     const glm::vec3* targets, float step, float turn,
                                                     engine::Float4 total, glm::vec3*& next);

    friend class UnitMap;
    const void* mapOwner_ = nullptr;
    std::size_t mapSlot_ = 0;
    const engine::Template* originalTemplate = nullptr;
};

} // namespace Kestrun::Scripts::Systems::Crowds
