#include "game/crowds/Unit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TurnBatch.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowds/CrowdSettings.h"

namespace Kestrun::Scripts::Systems::Crowds {

const int Unit::Speed = engine::Animator::StringToHash("Speed");
const int Unit::Offset = engine::Animator::StringToHash("Offset");
const int Unit::IsAttacking = engine::Animator::StringToHash("Is Attacking");
const int Unit::IsDancing = engine::Animator::StringToHash("Is Dancing");
const int Unit::RandomID = engine::Animator::StringToHash("Random ID");

void Unit::Initialize(engine::Material* material, const CrowdSettings* crowdSettings) {
    settings = crowdSettings;
    if (unitRenderer) unitRenderer->material = material;
    if (unitAnimator) unitAnimator->SetFloat(Offset, engine::Random::Range(0.0f, 1.0f));
}

void Unit::Move(const glm::vec3& target) { Move(target, engine::Time::DeltaTime()); }

glm::vec3 Unit::Move(const glm::vec3& target, float dt, engine::TurnBatch* turns) {
    const float speed = settings ? settings->speed : 1.0f;
    const float turnSpeed = settings ? settings->turnSpeed : 1.0f;
    engine::Transform& t = GetTransform();
    const glm::vec3 current = t.Position();
    const glm::vec3 toTarget = target - current;
    const glm::vec3 next = current + toTarget * std::clamp(speed * dt, 0.0f, 1.0f);
    velocity = next - current;
    const float moved = glm::dot(velocity, velocity);
    const float len = moved > 0.01f ? glm::length(toTarget) : 0.0f;
    t.SetPosition(next);
    if (len > 0) {
        // Above a tenth of a unit this frame the unit turns toward where it is heading: its
        // forward moves the fraction k of the way to the unit direction toward the target. Scaled
        // by the distance, which leaves the direction as it is, that needs no division.
        const float k = std::clamp(turnSpeed * dt, 0.0f, 1.0f);
        const glm::vec3 forward = t.Forward() * ((1.0f - k) * len) + toTarget * k;
        if (turns)
            turns->Add(t, forward);
        else
            t.SetForward(forward);
    }
    AnimateMovement(std::sqrt(moved) / (animationMaxSpeed * (isAttackMode ? 0.1f : 1.0f)));
    return next;
}

void Unit::AnimateMovement(float speed) {
    if (unitAnimator) unitAnimator->SetFloat(Speed, speed);
}

void Unit::ToggleFightAnimation(bool value) {
    isAttackMode = value;
    if (unitAnimator) unitAnimator->SetBool(IsAttacking, value);
}

void Unit::ToggleDance(bool value) {
    if (unitAnimator) {
        unitAnimator->SetInteger(RandomID, engine::Random::Range(1, 3));
        unitAnimator->SetBool(IsDancing, value);
    }
}

} // namespace Kestrun::Scripts::Systems::Crowds
