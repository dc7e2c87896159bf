#include "game/crowds/Unit.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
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

void Unit::Move(const glm::vec3& target) {
    const float dt = engine::Time::DeltaTime();
    const float speed = settings ? settings->speed : 1.0f;
    const float turnSpeed = settings ? settings->turnSpeed : 1.0f;
    engine::Transform& t = GetTransform();
    const glm::vec3 current = t.Position();
    const glm::vec3 next = current + (target - current) * std::clamp(speed * dt, 0.0f, 1.0f);
    velocity = next - current;
    if (glm::dot(velocity, velocity) > 0.01f) {
        const glm::vec3 toTarget = target - current;
        const float len = glm::length(toTarget);
        if (len > 0) {
            const glm::vec3 forward = t.Forward();
            const glm::vec3 turned = forward + (toTarget / len - forward) * std::clamp(turnSpeed * dt, 0.0f, 1.0f);
            t.SetForward(turned);
        }
    }
    t.SetPosition(next);
    AnimateMovement(glm::length(velocity) / (animationMaxSpeed * (isAttackMode ? 0.1f : 1.0f)));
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
