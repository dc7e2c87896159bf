#include "framework/core/CustomExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/tween/ColorTarget.h"
#include "engine/ui/UIGraphic.h"

namespace Corvel::Scripts::Utilities {
namespace {

constexpr int kMaxRays = 90;

// Like the platform's normalisation: too short to have a direction gives zero, never NaN.
glm::vec2 Normalized(const glm::vec2& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec2(0.0f);
}

bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The probe positions from -half to +half: `count` of them, the last exactly at +half. Computed
/// from the index, since adding the step up would drift past +half and drop the last ray, and a
/// zero spread would never advance.
struct Spread {
    float half;
    int count;
    float At(int i) const { return count == 1 ? -half : -half + 2.0f * half * float(i) / float(count - 1); }
};

/// How many rays a probe of this spread casts: none for a negative or broken spread, one when
/// every ray would coincide.
int RayCount(float half, int raysCount) {
    if (!(half >= 0.0f) || !std::isfinite(half)) return 0;
    if (half == 0.0f) return 1;
    return std::clamp(raysCount, 1, kMaxRays);
}

/// Casts the rays of `spread` in order until one hits; `ray` gives each ray's origin and direction.
template <class RayAt>
bool Probe(Spread spread, RayAt&& ray, float distance, int layerMask, engine::Transform*& hitObject,
           std::vector<CustomExtensions::DebugRay>* debugRays) {
    for (int i = 0; i < spread.count; ++i) {
        glm::vec3 origin, dir;
        ray(spread.At(i), origin, dir);
        engine::RaycastHit hit;
        const bool got = engine::Physics::Raycast(origin, dir, distance, hit, layerMask);
        if (debugRays)
            debugRays->push_back(
                {origin, origin + dir * distance, got ? CustomExtensions::Red() : CustomExtensions::Green()});
        if (got) {
            hitObject = hit.transform;
            return true;
        }
    }
    return false;
}

} // namespace

int CustomExtensions::GetRandomIndexByValueAsChance(std::span<const float> elements) {
    return GetRandomIndexByValueAsChance(elements, engine::Random::Value());
}

int CustomExtensions::GetRandomIndexByValueAsChance(std::span<const float> elements, float roll) {
    float total = 0.0f;
    for (float e : elements) total += e;
    const float target = total * roll;
    float sum = 0.0f;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        sum += elements[i];
        if (target < sum) return static_cast<int>(i);
    }
    // A roll of exactly 1 reaches the total without passing it; it belongs to the last element
    // that has any weight, never to a weightless first one.
    if (total > 0.0f)
        for (std::size_t i = elements.size(); i-- > 0;)
            if (elements[i] > 0.0f) return static_cast<int>(i);
    return 0;
}

float CustomExtensions::ToAngle(const glm::vec2& vector) {
    float angle = std::atan2(vector.y, vector.x) * 57.29578f;
    while (angle < 0.0f) angle += 360.0f;
    while (angle >= 360.0f) angle -= 360.0f;
    return angle;
}

glm::vec2 CustomExtensions::FromAngleToDirectionVector(float angle) {
    const float radians = angle * 0.017453292f;
    return {std::cos(radians), std::sin(radians)};
}

void CustomExtensions::AddExplosionForce2D(engine::RigidBody2D& body, const glm::vec2& position, float force,
                                           float radius, float upliftModifier, float torqueModifier) {
    const glm::vec2 d = body.Position() - position;
    const float wearOff = 1.0f - glm::length(d) / radius;
    const glm::vec2 push = Normalized(d) * force * wearOff;
    const float torque = glm::length(push) * std::sin(ToAngle(d) * torqueModifier * 0.0025f);
    const glm::vec2 lift = glm::vec2(0.0f, 1.0f) * (upliftModifier / radius) * force;
    // A zero radius or a broken position would leave the body with infinite or NaN forces, and
    // from the next step on with a position it can never recover from.
    if (!Finite(push) || !std::isfinite(torque) || !Finite(lift)) {
        engine::Log::Error("Explosion force skipped on " + body.Owner().Name() +
                           ": the push is not a finite force (radius " + std::to_string(radius) + ")");
        return;
    }
    body.AddForce(push);
    body.AddTorque(torque);
    body.AddForce(lift);
}

void CustomExtensions::SetTransparency(engine::UIImage& image, float transparency) { image.SetAlpha(transparency); }

void CustomExtensions::SetTransparency(engine::ColorTarget& target, float transparency) {
    target.SetColor(target.GetColor().WithAlpha(transparency));
}

void CustomExtensions::SetApproximateDestination(engine::NavMeshAgent& agent, const glm::vec3& targetPosition,
                                                 int areaMask, float radiusLength) {
    const glm::vec3 p = targetPosition + engine::Random::InsideUnitSphere() * radiusLength;
    engine::NavMeshHit hit;
    // A failed sample has no position (it reads as infinite): sending the agent there would lose it.
    if (!engine::NavMesh::SamplePosition(p, hit, radiusLength, areaMask)) return;
    agent.SetDestination({hit.position.x, agent.GetTransform().Position().y, hit.position.z});
}

int CustomExtensions::ConvertLayerBitToLayerIndex(int layerMask) {
    // Read as the 32 bits it holds, so layer 31 (the sign bit) is a mask like any other.
    const auto bits = static_cast<std::uint32_t>(layerMask);
    if (bits == 0) return -1;
    return static_cast<int>(std::lround(std::log2(static_cast<double>(bits))));
}

float CustomExtensions::NormalizedFloat(float value, float min, float max) {
    const float result = (value - min) / (max - min);
    return std::isfinite(result) ? result : 0.0f;
}

void CustomExtensions::Launch(engine::RigidBody& body, const glm::vec3& targetPosition, float height) {
    const float g = engine::Physics::Gravity().y;
    const glm::vec3 start = body.Position();
    const float dy = targetPosition.y - start.y;
    const glm::vec3 horizontal(targetPosition.x - start.x, 0.0f, targetPosition.z - start.z);
    const float time = std::sqrt(-2.0f * height / g) + std::sqrt(2.0f * (dy - height) / g);
    const float rise = std::sqrt(-2.0f * g * height);
    if (body.Drag() > 0.0f)
        engine::Log::Warning(
            "Launch method should be used only with zero drag, otherwise the applied force will be miscalculated");
    const glm::vec3 velocity = horizontal / time + glm::vec3(0.0f, 1.0f, 0.0f) * rise * (g < 0.0f ? 1.0f : -1.0f);
    // No flight reaches the target (it sits above the peak, or gravity does not oppose the rise):
    // the formulas give NaN or infinity, which would ruin the body for good.
    if (!(time > 0.0f) || !Finite(velocity)) {
        engine::Log::Error("Launch skipped on " + body.Owner().Name() +
                           ": the target cannot be reached with this height under the current gravity");
        return;
    }
    body.SetVelocity(velocity);
}

float CustomExtensions::GetAnimationLengthInSecondsByName(const engine::Animator& animator,
                                                          std::string_view animationName) {
    for (const engine::AnimationClip& clip : animator.Clips())
        if (clip.name == animationName) return clip.length;
    return 0.0f;
}

bool CustomExtensions::RaycastAround(const engine::Transform& raycaster, engine::Transform*& hitObject, float distance,
                                     float range, int raysCount, int layerMask, float rayRotationAngle,
                                     const glm::vec3& offset, std::vector<DebugRay>* debugRays) {
    hitObject = nullptr;
    const Spread spread{range, RayCount(range, raysCount)};
    const glm::vec3 origin = raycaster.Position() + offset;
    const glm::vec3 forward = raycaster.Forward();
    return Probe(
        spread,
        [&](float angle, glm::vec3& from, glm::vec3& dir) {
            from = origin;
            dir = glm::angleAxis(glm::radians(angle + rayRotationAngle), glm::vec3(0, 1, 0)) * forward;
        },
        distance, layerMask, hitObject, debugRays);
}

bool CustomExtensions::RaycastForward(const engine::Transform& raycaster, engine::Transform*& hitObject, float distance,
                                      float width, int raysCount, int layerMask, const glm::vec3& offset,
                                      std::vector<DebugRay>* debugRays) {
    hitObject = nullptr;
    const float half = width * 0.5f;
    const Spread spread{half, RayCount(half, raysCount)};
    const glm::vec3 origin = raycaster.Position() + offset;
    const glm::vec3 forward = raycaster.Forward();
    const glm::vec3 right = raycaster.Right();
    return Probe(
        spread,
        [&](float x, glm::vec3& from, glm::vec3& dir) {
            from = origin + right * x;
            dir = forward;
        },
        distance, layerMask, hitObject, debugRays);
}

} // namespace Corvel::Scripts::Utilities
