#pragma once
#include <concepts>
#include <iterator>
#include <ranges>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Random.h"

namespace engine {
class Animator;
class ColorTarget;
class NavMeshAgent;
class RigidBody;
class RigidBody2D;
class Transform;
class UIImage;
} // namespace engine

namespace Corvel::Scripts::Utilities {

/// Anything with a readable and writable colour.
template <class T>
concept ColorBearing = requires(T& t, const engine::Color& c) {
    { t.GetColor() } -> std::convertible_to<engine::Color>;
    t.SetColor(c);
};

/// Extension operations of the framework's toolbox. Angles are in degrees unless stated.
class CustomExtensions {
public:
    /// One ray a probe cast, as the authoring tools would draw it: red for the ray that hit,
    /// green for each miss.
    struct DebugRay {
        glm::vec3 origin{0.0f};
        glm::vec3 end{0.0f};
        engine::Color color;
        bool Hit() const { return color == Red(); }
    };
    static constexpr engine::Color Red() { return {1, 0, 0, 1}; }
    static constexpr engine::Color Green() { return {0, 1, 0, 1}; }

    /// Weighted pick: index i with chance elements[i] / sum. 0 for an empty list or all weights 0.
    static int GetRandomIndexByValueAsChance(std::span<const float> elements);
    /// The same pick for a given roll in [0, 1] (the random one rolls engine::Random::Value).
    static int GetRandomIndexByValueAsChance(std::span<const float> elements, float roll);

    /// The vector's direction in [0, 360): 0 along +X, 90 along +Y.
    static float ToAngle(const glm::vec2& vector);
    /// The unit vector at `angle` degrees from +X toward +Y.
    static glm::vec2 FromAngleToDirectionVector(float angle);

    /// Pushes `body` away from `position`, wearing off to nothing at `radius` (and reversing
    /// beyond it), spins it by the push's direction and lifts it. Skipped, with an error, when the
    /// push would not be a finite force (a zero radius, a broken position).
    static void AddExplosionForce2D(engine::RigidBody2D& body, const glm::vec2& position, float force, float radius,
                                    float upliftModifier, float torqueModifier);

    /// Sets the colour's alpha, keeping red, green and blue.
    static void SetTransparency(engine::UIImage& image, float transparency);
    static void SetTransparency(engine::ColorTarget& target, float transparency);
    template <ColorBearing T>
    static void SetTransparency(T& target, float transparency) {
        target.SetColor(static_cast<engine::Color>(target.GetColor()).WithAlpha(transparency));
    }

    /// Sends the agent to a random walkable point of `areaMask` near `targetPosition` (within
    /// `radiusLength`), at the agent's own height. When no walkable point is that near the agent
    /// keeps its current destination.
    static void SetApproximateDestination(engine::NavMeshAgent& agent, const glm::vec3& targetPosition, int areaMask,
                                          float radiusLength);

    /// The layer index of a single-layer mask (bit 8 -> 8); -1 for the empty mask.
    static int ConvertLayerBitToLayerIndex(int layerMask);

    /// (value - min) / (max - min); 0 when that is not a finite number (also for max == min).
    static float NormalizedFloat(float value, float min, float max);

    /// Throws `body` so that it rises `height` above its start and, without drag, lands on
    /// `targetPosition` under the physics gravity. Warns when the body has drag. Skipped, with an
    /// error, when no such flight exists (the target above the peak, gravity not opposing the rise).
    static void Launch(engine::RigidBody& body, const glm::vec3& targetPosition, float height);

    /// The length of the first clip of the controller named `animationName`; 0 when none is.
    static float GetAnimationLengthInSecondsByName(const engine::Animator& animator, std::string_view animationName);

    /// Casts a fan of up to 90 rays (`raysCount` clamped to [1, 90]) from the raycaster's
    /// position + `offset`, turned about the world up axis from -`range` to +`range` degrees
    /// (plus `rayRotationAngle`) off its forward axis, each up to `distance` against `layerMask`.
    /// Stops at the first hit, setting `hitObject` to the hit collider's placement; `hitObject`
    /// is null otherwise. A negative (or broken) range casts nothing; a zero range or a single
    /// ray casts one ray at -`range`. `debugRays`, when given, receives every ray cast.
    static bool RaycastAround(const engine::Transform& raycaster, engine::Transform*& hitObject, float distance,
                              float range, int raysCount, int layerMask, float rayRotationAngle,
                              const glm::vec3& offset, std::vector<DebugRay>* debugRays = nullptr);
    /// The same with parallel rays along the forward axis, spread from -`width`/2 to +`width`/2
    /// along the raycaster's right axis.
    static bool RaycastForward(const engine::Transform& raycaster, engine::Transform*& hitObject, float distance,
                               float width, int raysCount, int layerMask, const glm::vec3& offset,
                               std::vector<DebugRay>* debugRays = nullptr);

    /// Signed distance from `from` along `direction` (normalised) to the plane through `to`
    /// perpendicular to it; 0 for a zero direction.
    static float GetDistanceAlong(const glm::vec3& from, const glm::vec3& to, const glm::vec3& direction) {
        const float len = glm::length(direction);
        if (len <= 0.0f) return 0.0f;
        return glm::dot(to - from, direction / len);
    }

    /// Shuffles the list in place (Fisher-Yates over engine::Random), every order equally likely.
    template <std::ranges::random_access_range R>
    requires std::indirectly_swappable<std::ranges::iterator_t<R>>
    static void Shuffle(R&& list) {
        auto first = std::ranges::begin(list);
        const auto count = static_cast<int>(std::ranges::end(list) - first);
        for (int i = count - 1; i > 0; --i) {
            const int j = engine::Random::Range(0, i + 1);
            if (j != i) std::ranges::iter_swap(first + i, first + j);
        }
    }
};

} // namespace Corvel::Scripts::Utilities
