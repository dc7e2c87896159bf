#pragma once
#include <cstddef>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "framework/core/IPoolable.h"

namespace engine {
class Animator;
class TurnBatch;
class Material;
class MeshRenderer;
} // namespace engine

namespace Kestrun::Scripts::Systems::Crowds {

class CrowdSettings;

/// One little character of a crowd; pooled, placed by its crowd every frame.
class Unit : public engine::Component, public Corvel::Scripts::Systems::PoolingSystem::IPoolable {
public:
    static const int Speed;
    static const int Offset;
    static const int IsAttacking;
    static const int IsDancing;
    static const int RandomID;

    engine::MeshRenderer* unitRenderer = nullptr;
    engine::Animator* unitAnimator = nullptr;
    /// The per-frame displacement that maps to animation speed 1.
    float animationMaxSpeed = 1;

    void Initialize(engine::Material* material, const CrowdSettings* settings);
    /// One frame of movement toward a world point.
    void Move(const glm::vec3& target);
    /// One frame of `deltaTime` seconds toward a world point; returns the unit's new world
    /// position (a crowd moving all its units reads the frame time once and sums the positions).
    /// With `turns`, the unit's turn is left there to be applied together with its crowd's.
    glm::vec3 Move(const glm::vec3& target, float deltaTime, engine::TurnBatch* turns = nullptr);
    void AnimateMovement(float speed);
    void ToggleFightAnimation(bool value);
    void ToggleDance(bool value);

    glm::vec3 Velocity() const { return velocity; }
    bool IsAttackMode() const { return isAttackMode; }

    const engine::Template* OriginalTemplate() const override { return originalTemplate; }
    void SetOriginalTemplate(const engine::Template* original) override { originalTemplate = original; }

private:
    friend class UnitMap;
    const void* mapOwner_ = nullptr;
    std::size_t mapSlot_ = 0;
    bool isAttackMode = false;
    glm::vec3 velocity{0.0f};
    const CrowdSettings* settings = nullptr;
    const engine::Template* originalTemplate = nullptr;
};

} // namespace Kestrun::Scripts::Systems::Crowds
