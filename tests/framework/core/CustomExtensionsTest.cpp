/*
 * Checks a set of helper functions: weighted picks, angles, normalising, layer bits, transparency,
 * clip lengths, shuffling, explosion pushes, approximate navigation, ballistic launches and fans
 * or rows of raycasts. The pure functions run from tables of inputs and results; those that touch
 * bodies, agents or colliders use fixtures with an engine and a scene. Physics results are read as
 * pending forces or by stepping the world, and ray results through an optional list of the rays
 * cast. Much of the input is deliberately degenerate, to pin down what is returned, refused or
 * logged.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/tween/ColorTarget.h"
#include "engine/ui/UIGraphic.h"
#include "framework/core/CustomExtensions.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Utilities::CustomExtensions;
using engine::SceneObject;
using DebugRay = CustomExtensions::DebugRay;

// Serves both as broken input and as a marker for "no result yet", since a comparison with NaN
// fails.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CustomExtensions, WeightedPickForGivenRolls) {
    struct Case {
        std::vector<float> weights;
        float roll;
        int expected;
    } cases[] = {
        {{1, 0, 3}, 0.0f, 0},
        {{1, 0, 3}, 0.2499f, 0},
        {{1, 0, 3}, 0.25f, 2}, // the weightless middle is skipped
        {{1, 0, 3}, 0.999f, 2},
        // A roll of exactly 1 reaches the total without passing it; it is still the last weight's.
        {{1, 0, 3}, 1.0f, 2},
        {{0, 2, 0}, 1.0f, 1},
        {{0, 0, 5}, 0.0f, 2},
        {{}, 0.5f, 0},
        {{0, 0}, 0.5f, 0},
        {{0, 0}, 1.0f, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights) + " roll " + std::to_string(c.roll));
        EXPECT_EQ(CustomExtensions::GetRandomIndexByValueAsChance(c.weights, c.roll), c.expected);
    }
}

TEST(CustomExtensions, WeightedPickChancesAreTheShares) {
    // The fixed seed makes the picks repeatable, so the tolerances below cannot fail by chance
    // from run to run.
    engine::Random::InitState(7);
    const std::array<float, 3> weights{1, 0, 3};
    std::array<int, 3> picks{};
    constexpr int kPicks = 40000;
    for (int i = 0; i < kPicks; ++i) ++picks[CustomExtensions::GetRandomIndexByValueAsChance(weights)];
    EXPECT_EQ(picks[1], 0);
    // With 40000 picks the standard deviation of this share is about 0.002, so 0.01 leaves ample
    // room while still catching a wrong weight.
    EXPECT_NEAR(picks[0] / double(kPicks), 0.25, 0.01);
    EXPECT_NEAR(picks[2] / double(kPicks), 0.75, 0.01);
    EXPECT_EQ(CustomExtensions::GetRandomIndexByValueAsChance(std::span<const float>{}), 0);
}

// Angles run counterclockwise from +X and lie in [0, 360), so (0, -1) is 270 and not -90. The
// length of the vector does not matter: (-2, 2) gives 135.
TEST(CustomExtensions, AnglesOfVectorsAndBack) {
    struct Case {
        glm::vec2 v;
        float degrees;
    } cases[] = {
        {{1, 0}, 0},
        {{0, 1}, 90},
        {{-1, 0}, 180},
        {{0, -1}, 270},
        {{1, -1}, 315},
        {{-2, 2}, 135},
        {{0, 0}, 0},
        // A hair below +X wraps to 360 in float, which must come back to 0.
        {{1, -1e-30f}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.v.x) + "," + ::testing::PrintToString(c.v.y));
        const float angle = CustomExtensions::ToAngle(c.v);
        EXPECT_NEAR(angle, c.degrees, 1e-4f);
        // The half-open range is checked apart from the value, because 360 would be a wrong answer
        // that still names the right direction.
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
        // The zero vector has the angle 0 by convention but no direction, and normalising it would
        // divide by zero, so the way back is skipped.
        if (glm::length(c.v) == 0.0f) continue;
        const glm::vec2 dir = CustomExtensions::FromAngleToDirectionVector(c.degrees);
        const glm::vec2 unit = glm::normalize(c.v);
        EXPECT_NEAR(dir.x, unit.x, 1e-6f);
        EXPECT_NEAR(dir.y, unit.y, 1e-6f);
    }
    EXPECT_TRUE(std::isnan(CustomExtensions::ToAngle({kNaN, 1}))); // terminates
}

// The result is (value - min) / (max - min) and is not clamped: 15 in 5..10 gives 2, and 0 gives
// -1. A reversed range works too, as 5 in 10..0 is -5 / -10 = 0.5. An empty range divides by zero,
// and the resulting NaN or infinity becomes 0.
TEST(CustomExtensions, NormalizedFloatIsZeroWhenNotFinite) {
    struct Case {
        float value, min, max, expected;
    } cases[] = {
        {7.5f, 5, 10, 0.5f}, {5, 5, 5, 0},    {6, 5, 5, 0},    {15, 5, 10, 2},  {0, 5, 10, -1},
        {5, 10, 0, 0.5f},    {kNaN, 0, 1, 0}, {kInf, 0, 1, 0}, {0, 0, kInf, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
        EXPECT_FLOAT_EQ(CustomExtensions::NormalizedFloat(c.value, c.min, c.max), c.expected);
    }
}

// The rows hold a single bit or none; a mask of 0 has no layer and gives -1. Bit 31 makes the int
// negative, so the search for the bit must not depend on the mask being positive.
TEST(CustomExtensions, LayerBitToLayerIndex) {
    struct Case {
        int mask, index;
    } cases[] = {
        {1 << 8, 8}, {1, 0}, {1 << 30, 30}, {static_cast<int>(1u << 31), 31}, // the sign bit is a layer like any other
        {0, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(CustomExtensions::ConvertLayerBitToLayerIndex(c.mask), c.index);
    }
}

/// A colour holder that is neither an image nor a tween target.
struct Swatch {
    engine::Color color{0.1f, 0.2f, 0.3f, 1.0f};
    engine::Color GetColor() const { return color; }
    void SetColor(const engine::Color& c) { color = c; }
};

class Tintable : public engine::ColorTarget {
public:
    engine::Color color{0.7f, 0.6f, 0.5f, 0.4f};
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};

class CustomExtensionsScene : public testsupport::EngineFixture {};

TEST_F(CustomExtensionsScene, SetTransparencyKeepsTheColour) {
    SceneObject* o = SceneObject::Create("Image");
    auto* image = o->AddComponent<engine::UIImage>();
    image->color = {0.2f, 0.4f, 0.6f, 1.0f};
    // Only alpha may change. The expected colours repeat the other three channels exactly, so any
    // rounding or reset of them shows.
    CustomExtensions::SetTransparency(*image, 0.25f);
    EXPECT_EQ(image->color, engine::Color(0.2f, 0.4f, 0.6f, 0.25f));

    auto* text = o->AddComponent<engine::UIText>();
    text->color = {1, 0, 0, 1};
    CustomExtensions::SetTransparency(*text, 0.0f);
    EXPECT_EQ(text->color, engine::Color(1, 0, 0, 0));

    Tintable tint;
    // Passed as the base class, so the colour has to be read and written through the virtual
    // functions.
    CustomExtensions::SetTransparency(static_cast<engine::ColorTarget&>(tint), 1.0f);
    EXPECT_EQ(tint.color, engine::Color(0.7f, 0.6f, 0.5f, 1.0f));

    Swatch swatch;
    // Swatch shares no base with the others; having GetColor and SetColor is enough.
    CustomExtensions::SetTransparency(swatch, 0.5f);
    EXPECT_EQ(swatch.color, engine::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST_F(CustomExtensionsScene, AnimationLengthOfTheFirstClipWithTheName) {
    auto* animator = SceneObject::Create("Model")->AddComponent<engine::Animator>();
    animator->AddClip("Run", 0.8f);
    animator->AddClip("Jump", 1.2f);
    // A second clip with a name already used: the lookup must return 0.8, the length of the one
    // added first. Names are matched with case, so "run" finds nothing, and a missing clip has
    // length 0.
    animator->AddClip("Run", 2.0f);
    struct Case {
        const char* name;
        float length;
    } cases[] = {{"Run", 0.8f}, {"Jump", 1.2f}, {"Missing", 0}, {"run", 0}, {"", 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(CustomExtensions::GetAnimationLengthInSecondsByName(*animator, c.name), c.length);
    }
}

// Three elements have 3! = 6 orders, so 6000 shuffles should give each about 1000. The standard
// deviation is near 29, which makes 150 a wide margin, and the seed keeps the counts the same on
// each run.
TEST_F(CustomExtensionsScene, ShuffleKeepsTheElementsAndReachesEveryOrder) {
    engine::Random::InitState(3);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> list{1, 2, 3};
        CustomExtensions::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150) << ::testing::PrintToString(order);

    std::array<std::string, 5> names{"a", "b", "c", "d", "e"};
    CustomExtensions::Shuffle(names);
    // Sorting undoes the shuffle, so equality proves that no element was lost or doubled.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::array<std::string, 5>{"a", "b", "c", "d", "e"}));
    std::vector<int> none;
    CustomExtensions::Shuffle(none);
    EXPECT_TRUE(none.empty());
}

// The push is force * (1 - distance / radius) along the direction away from the centre. At
// distance 20 with radius 10 the factor is -1, so a force of 2 becomes -2 and pulls the body back.
// The lift rows agree with force * uplift / radius: 2 * 1 / 10 = 0.2 on top of 0.8, and 2 * 5 / 10
// = 1 at the centre. The torque stays 0 there although the modifier is 100.
TEST_F(CustomExtensionsScene, ExplosionPushWearsOffSpinsAndLifts) {
    auto* body = SceneObject::Create("Crate")->AddComponent<engine::RigidBody2D>();
    struct Case {
        const char* what;
        glm::vec2 at;
        float force, radius, uplift, torqueModifier;
        glm::vec2 pushed;
        float torque;
    } cases[] = {
        // (3, 4) is 5 away: half the force along (0.6, 0.8).
        {"inside the radius", {3, 4}, 2, 10, 0, 0, {0.6f, 0.8f}, 0},
        {"with lift", {3, 4}, 2, 10, 1, 0, {0.6f, 1.0f}, 0},
        // |push| = 1; the push's direction (53.13 degrees) sets the spin.
        {"with spin",
         {3, 4},
         2,
         10,
         0,
         100,
         {0.6f, 0.8f},
         std::sin(std::atan2(4.0f, 3.0f) * 57.29578f * 100 * 0.0025f)},
        {"at the radius", {0, 10}, 2, 10, 0, 0, {0, 0}, 0},
        {"beyond the radius pulls back", {0, 20}, 2, 10, 0, 0, {0, -2}, 0},
        // At the centre there is no direction to push along: only the lift acts.
        {"at the centre", {0, 0}, 2, 10, 5, 100, {0, 1}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        body->GetTransform().SetPosition({c.at, 0});
        CustomExtensions::AddExplosionForce2D(*body, {0, 0}, c.force, c.radius, c.uplift, c.torqueModifier);
        EXPECT_NEAR(body->PendingForce().x, c.pushed.x, 1e-5f);
        EXPECT_NEAR(body->PendingForce().y, c.pushed.y, 1e-5f);
        EXPECT_NEAR(body->PendingTorque(), c.torque, 1e-5f);
        engine->Physics2D().Step(0.02f); // the step consumes the forces
        // The step turned the force into motion; clearing both velocities lets the next row start
        // from rest.
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }

    // A zero radius would hand the body infinite (or, at the centre, NaN) forces: refused whole.
    engine::LogCapture capture;
    // Off the centre the distance is divided by zero, and at the centre zero is divided by zero.
    // Neither the lift nor the spin may get through, although both are asked for.
    for (glm::vec2 at : {glm::vec2(1, 0), glm::vec2(0, 0)}) {
        body->GetTransform().SetPosition({at, 0});
        CustomExtensions::AddExplosionForce2D(*body, {0, 0}, 2, 0, 1, 1);
        EXPECT_EQ(body->PendingForce(), glm::vec2(0.0f));
        EXPECT_EQ(body->PendingTorque(), 0.0f);
    }
    // One error for each of the two refused calls.
    EXPECT_EQ(capture.Messages(engine::LogLevel::Error).size(), 2u);
}

TEST_F(CustomExtensionsScene, ApproximateDestinationIsNearTheTargetAtTheAgentsHeight) {
    engine::NavMesh::AddWalkableRectangle({0, 0, 0}, {20, 20});
    // This patch belongs to area 2, so whether it can be used depends on the area mask passed in.
    engine::NavMesh::AddWalkableRectangle({40, 0, 0}, {4, 4}, 2);
    SceneObject* o = SceneObject::Create("Agent");
    o->GetTransform().SetPosition({-5, 0, -5});
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    // The chosen point is random, so the bounds are checked over many draws and not just one.
    for (int i = 0; i < 50; ++i) {
        CustomExtensions::SetApproximateDestination(*agent, {3, 0, 4}, engine::NavMesh::AllAreas, 1.5f);
        ASSERT_TRUE(agent->HasPath());
        const glm::vec3 d = agent->Destination();
        // Distance is measured on the ground plane, x and z; the small extra allows for float
        // rounding at the rim.
        EXPECT_LE(glm::distance(glm::vec2(d.x, d.z), glm::vec2(3, 4)), 1.5f + 1e-5f);
        EXPECT_EQ(d.y, 0.0f);
    }

    // No walkable point that near (off the ground, or only on other areas): the agent keeps its
    // destination instead of being sent to a point that does not exist.
    const glm::vec3 before = agent->Destination();
    CustomExtensions::SetApproximateDestination(*agent, {100, 0, 100}, engine::NavMesh::AllAreas, 1.0f);
    EXPECT_EQ(agent->Destination(), before);
    // The mask 1 admits area 0 only, so the patch at x = 40 does not count although the point lies
    // on it.
    CustomExtensions::SetApproximateDestination(*agent, {40, 0, 0}, 1, 1.0f);
    EXPECT_EQ(agent->Destination(), before);
    // The same point and radius with bit 2 set: now the patch is accepted, so the refusal above
    // came from the mask alone.
    CustomExtensions::SetApproximateDestination(*agent, {40, 0, 0}, 1 << 2, 1.0f);
    EXPECT_NEAR(agent->Destination().x, 40, 2.0f + 1e-5f);
}

class Launches : public testsupport::EngineFixture {
protected:
    engine::RigidBody* Ball(glm::vec3 at) {
        SceneObject* o = SceneObject::Create("Ball");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<engine::RigidBody>();
    }
};

// The height is counted from the start and not from the target: starting at y = 2 with height 1,
// the peak is at 3, and the body then falls 2.5 to a target at 0.5. The rows cover a level flight,
// a drop, a climb and a flight along one axis, with two strengths of gravity.
TEST_F(Launches, FlightPeaksAtTheHeightAndLandsOnTheTarget) {
    struct Case {
        glm::vec3 start, target;
        float height;
        glm::vec3 gravity;
    } cases[] = {
        {{0, 0, 0}, {6, 0, 8}, 3, {0, -9.81f, 0}},
        {{1, 2, 3}, {-4, 0.5f, 10}, 1, {0, -9.81f, 0}},
        {{0, 0, 0}, {0, 2, 5}, 2.5f, {0, -20, 0}}, // up onto a ledge
        {{0, 0, 0}, {3, 0, 0}, 0.5f, {0, -9.81f, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.target.x) + "," + ::testing::PrintToString(c.target.z));
        // Gravity is global and Launch computes from it, so it has to be set before the launch and
        // stay the same during the flight.
        engine::Physics::SetGravity(c.gravity);
        engine::RigidBody* body = Ball(c.start);
        CustomExtensions::Launch(*body, c.target, c.height);

        // Fly it with small steps and watch it come down through the target's height.
        engine::PhysicsWorld& world = engine->Physics();
        // Small steps keep the integration error within the tolerances below; 20000 of them allow
        // 10 seconds of flight.
        constexpr float kDt = 0.0005f;
        float peak = c.start.y;
        // Stays NaN when the ball never comes down through the target's height, and then the
        // checks on x and z fail.
        glm::vec3 landed(kNaN);
        for (int i = 0; i < 20000; ++i) {
            const glm::vec3 before = body->Position();
            world.Step(kDt);
            const glm::vec3 now = body->Position();
            peak = std::max(peak, now.y);
            // Needs downward motion, because a target above the start is also passed on the way
            // up, and a level one is where the ball begins.
            if (body->Velocity().y < 0 && before.y >= c.target.y && now.y < c.target.y) {
                // The crossing falls between two steps, so the landing point is interpolated: with
                // before.y 0.003 above the target and now.y 0.001 below, it lies three quarters of
                // the way.
                landed = glm::mix(before, now, (before.y - c.target.y) / (before.y - now.y));
                break;
            }
        }
        EXPECT_NEAR(peak, c.start.y + c.height, 0.01f);
        EXPECT_NEAR(landed.x, c.target.x, 0.02f);
        EXPECT_NEAR(landed.z, c.target.z, 0.02f);
        // Step() moves the whole world, so the ball is removed before the next row brings its own.
        SceneObject::DestroyImmediate(&body->Owner());
    }
}

TEST_F(Launches, DragIsWarnedAboutAndImpossibleFlightsAreRefused) {
    engine::LogCapture capture;
    engine::RigidBody* body = Ball({0, 0, 0});
    // Drag breaks the flight formula but is only warned about, unlike the cases below, which are
    // refused.
    body->SetDrag(0.5f);
    CustomExtensions::Launch(*body, {4, 0, 0}, 2);
    EXPECT_EQ(capture.Messages(engine::LogLevel::Warning),
              std::vector<std::string>{"Launch method should be used only with zero drag, otherwise the applied "
                                       "force will be miscalculated"});
    EXPECT_GT(body->Velocity().y, 0.0f); // launched anyway
    EXPECT_TRUE(capture.Messages(engine::LogLevel::Error).empty());

    // Each of these has no flight: the formulas give NaN or infinity, which must not reach the body.
    struct Case {
        const char* what;
        glm::vec3 target;
        float height;
        glm::vec3 gravity;
    } cases[] = {
        {"target above the peak", {4, 5, 0}, 2, {0, -9.81f, 0}},
        {"no gravity", {4, 0, 0}, 2, {0, 0, 0}},
        {"gravity pulling up", {4, 0, 0}, 2, {0, 9.81f, 0}},
        {"negative height", {4, 0, 0}, -1, {0, -9.81f, 0}},
        {"no rise to a target on the spot", {0, 0, 0}, 0, {0, -9.81f, 0}},
    };
    // With no drag left, each refusal below comes from the target, height or gravity of its row.
    // In the first, a peak of 2 and a target at 5 would need a fall of -3, whose time is the root
    // of a negative number.
    body->SetDrag(0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        capture.Clear();
        engine::Physics::SetGravity(c.gravity);
        // A velocity that is neither zero nor likely as a result, so a refused launch that wrote
        // or reset it would show.
        body->SetVelocity({1, 2, 3});
        CustomExtensions::Launch(*body, c.target, c.height);
        EXPECT_EQ(body->Velocity(), glm::vec3(1, 2, 3));
        EXPECT_EQ(capture.Messages(engine::LogLevel::Error).size(), 1u);
    }
}

/// A raycaster at the origin looking along +Z, and boxes to aim at.
class RayProbes : public testsupport::EngineFixture {
protected:
    // The base sets up first, because the raycaster is a scene object and needs the engine in
    // place.
    void SetUp() override {
        EngineFixture::SetUp();
        raycaster = &SceneObject::Create("Eye")->GetTransform();
    }
    engine::Transform* Box(glm::vec3 at, int layer = 0, glm::vec3 size = {0.5f, 2, 0.5f}) {
        SceneObject* o = SceneObject::Create("Box");
        o->GetTransform().SetPosition(at);
        o->SetLayer(layer);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return &o->GetTransform();
    }
    /// Degrees off +Z toward +X of a ray's direction.
    static float Bearing(const DebugRay& r) {
        const glm::vec3 d = r.end - r.origin;
        return glm::degrees(std::atan2(d.x, d.z));
    }
    // The inverse of Bearing(): a point on the ground plane at that angle off +Z, so a box placed
    // here is met by the ray with the same bearing.
    static glm::vec3 AtBearing(float degrees, float distance) {
        return glm::vec3(std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))) * distance;
    }

    engine::Transform* raycaster = nullptr;
    // Not a real object and must never be dereferenced. It differs from null, so a probe that
    // misses has to write null itself to pass.
    engine::Transform* sentinel = reinterpret_cast<engine::Transform*>(0x1); // overwritten by every probe
    std::vector<DebugRay> rays;
};

// Rays are spread evenly over -range..+range, both ends included, so the step is 2 * range /
// (count - 1): ten rays over 10 degrees lie 20 / 9 apart. A count below 1 still casts one ray, at
// -range. A zero range casts a single ray straight ahead, and a negative or non-finite one casts
// none, yet the hit object is cleared all the same.
TEST_F(RayProbes, AroundCastsAFanFromMinusToPlusRange) {
    struct Case {
        const char* what;
        float range;
        int raysCount;
        std::vector<float> bearings; // every ray cast, in order
    } cases[] = {
        {"three rays", 30, 3, {-30, 0, 30}},
        // Adding the step up would drift past +range and lose the last ray.
        {"ten rays end exactly at +range",
         10,
         10,
         {-10, -10 + 20.f / 9, -10 + 40.f / 9, -10 + 60.f / 9, -10 + 80.f / 9, 10 - 80.f / 9, 10 - 60.f / 9,
          10 - 40.f / 9, 10 - 20.f / 9, 10}},
        {"one ray", 30, 1, {-30}},
        {"no rays asked: one", 30, 0, {-30}},
        {"negative count: one", 30, -5, {-30}},
        // Every ray would coincide; stepping by zero would never end.
        {"zero range", 0, 5, {0}},
        {"negative range", -10, 5, {}},
        {"broken range", kNaN, 5, {}},
        {"infinite range", kInf, 5, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        rays.clear();
        engine::Transform* hitObject = sentinel;
        EXPECT_FALSE(CustomExtensions::RaycastAround(*raycaster, hitObject, 10, c.range, c.raysCount,
                                                     engine::Physics::AllLayers, 0, {0, 0, 0}, &rays));
        EXPECT_EQ(hitObject, nullptr);
        ASSERT_EQ(rays.size(), c.bearings.size());
        for (std::size_t i = 0; i < rays.size(); ++i) {
            EXPECT_NEAR(Bearing(rays[i]), c.bearings[i], 1e-3f) << i;
            EXPECT_NEAR(glm::distance(rays[i].origin, rays[i].end), 10, 1e-4f);
            EXPECT_EQ(rays[i].color, CustomExtensions::Green());
        }
    }

    rays.clear();
    engine::Transform* hitObject = sentinel;
    // The count is capped at 90. The last ray still lies at +60, so the step is worked out from
    // the capped count, 120 / 89, and not from the 200 asked for.
    CustomExtensions::RaycastAround(*raycaster, hitObject, 10, 60, 200, engine::Physics::AllLayers, 0, {}, &rays);
    EXPECT_EQ(rays.size(), 90u);
    EXPECT_NEAR(Bearing(rays.back()), 60, 1e-3f);
}

TEST_F(RayProbes, AroundStopsAtTheFirstHit) {
    engine::Transform* right = Box(AtBearing(20, 5));
    engine::Transform* left = Box(AtBearing(-20, 5));
    engine::Transform* hidden = Box(AtBearing(-40, 5), 6);
    // All layers with bit 6 cleared, which makes the rays pass through the hidden box.
    const int notLayer6 = engine::Physics::AllLayers & ~(1 << 6);

    engine::Transform* hitObject = nullptr;
    // Five rays over 40 degrees are 20 apart, so a full fan would be -40, -20, 0, 20, 40. The box
    // at +20 would be hit as well, but the fan never gets that far.
    ASSERT_TRUE(CustomExtensions::RaycastAround(*raycaster, hitObject, 10, 40, 5, notLayer6, 0, {}, &rays));
    // Rays at -40 (the hidden box is on a masked layer) and -20 (hit): nothing further is cast.
    EXPECT_EQ(hitObject, left);
    ASSERT_EQ(rays.size(), 2u);
    EXPECT_EQ(rays[0].color, CustomExtensions::Green());
    EXPECT_EQ(rays[1].color, CustomExtensions::Red());
    EXPECT_TRUE(rays[1].Hit());

    // Hit on the very first ray: one cast, even when 200 are asked for.
    rays.clear();
    ASSERT_TRUE(
        CustomExtensions::RaycastAround(*raycaster, hitObject, 10, 40, 200, engine::Physics::AllLayers, 0, {}, &rays));
    EXPECT_EQ(hitObject, hidden);
    EXPECT_EQ(rays.size(), 1u);

    // The fan turns with the raycaster and by the extra rotation; it starts at the offset.
    rays.clear();
    raycaster->SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    // The raycaster's turn of 30 and the extra -10 add up to a bearing of 20, where the right-hand
    // box stands. A range of 0 leaves just the one ray.
    ASSERT_TRUE(CustomExtensions::RaycastAround(*raycaster, hitObject, 10, 0, 1, notLayer6, -10, {0, 0.5f, 0}, &rays));
    EXPECT_EQ(hitObject, right);
    EXPECT_NEAR(Bearing(rays[0]), 20, 1e-3f);
    EXPECT_EQ(rays[0].origin, glm::vec3(0, 0.5f, 0));

    // Too short to reach.
    ASSERT_FALSE(CustomExtensions::RaycastAround(*raycaster, hitObject, 4, 0, 1, notLayer6, -10, {}, nullptr));
    EXPECT_EQ(hitObject, nullptr);
}

// Origins run from -width / 2 to +width / 2 along the raycaster's right axis, width / (count - 1)
// apart: three rays over a width of 4 start at -2, 0 and 2. The limits match those of the fan: at
// least one ray, at the left end; one in the middle for a zero width; none for a negative or
// broken one.
TEST_F(RayProbes, ForwardCastsParallelRaysAcrossTheWidth) {
    struct Case {
        const char* what;
        float width;
        int raysCount;
        std::vector<float> offsets; // along the right axis, every ray cast, in order
    } cases[] = {
        {"three rays", 4, 3, {-2, 0, 2}},
        {"ten rays end exactly at +width/2",
         20,
         10,
         {-10, -10 + 20.f / 9, -10 + 40.f / 9, -10 + 60.f / 9, -10 + 80.f / 9, 10 - 80.f / 9, 10 - 60.f / 9,
          10 - 40.f / 9, 10 - 20.f / 9, 10}},
        {"one ray", 4, 1, {-2}},
        {"no rays asked: one", 4, 0, {-2}},
        {"zero width", 0, 5, {0}},
        {"negative width", -4, 5, {}},
        {"broken width", kNaN, 5, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        rays.clear();
        engine::Transform* hitObject = sentinel;
        EXPECT_FALSE(CustomExtensions::RaycastForward(*raycaster, hitObject, 10, c.width, c.raysCount,
                                                      engine::Physics::AllLayers, {0, 0, 0}, &rays));
        EXPECT_EQ(hitObject, nullptr);
        ASSERT_EQ(rays.size(), c.offsets.size());
        for (std::size_t i = 0; i < rays.size(); ++i) {
            EXPECT_NEAR(rays[i].origin.x, c.offsets[i], 1e-4f) << i;
            EXPECT_NEAR(rays[i].end.z - rays[i].origin.z, 10, 1e-4f);
            EXPECT_NEAR(rays[i].end.x, rays[i].origin.x, 1e-5f); // parallel to forward
        }
    }
    rays.clear();
    engine::Transform* hitObject = sentinel;
    CustomExtensions::RaycastForward(*raycaster, hitObject, 10, 9, 200, engine::Physics::AllLayers, {}, &rays);
    // The row has the same cap of 90 rays as the fan.
    EXPECT_EQ(rays.size(), 90u);

    // First hit wins; the row follows the raycaster's right axis and the offset.
    engine::Transform* post = Box({1, 0, 5});
    // In the path of the fourth ray, at +3, which must not be cast once the third has hit the
    // post.
    Box({3, 0, 5});
    rays.clear();
    ASSERT_TRUE(
        CustomExtensions::RaycastForward(*raycaster, hitObject, 10, 6, 4, engine::Physics::AllLayers, {}, &rays));
    EXPECT_EQ(hitObject, post);
    ASSERT_EQ(rays.size(), 3u); // at -3, -1 (misses) and +1
    EXPECT_TRUE(rays[2].Hit());

    rays.clear();
    // After the half turn the first ray, 3 to the left, starts at x = +3. It runs from z = 10
    // toward -Z and meets the box at (3, 0, 5) instead of the post at x = 1.
    raycaster->SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0))); // right is now -X
    raycaster->SetPosition({0, 0, 10});
    ASSERT_TRUE(CustomExtensions::RaycastForward(*raycaster, hitObject, 10, 6, 1, engine::Physics::AllLayers,
                                                 {0, 0.25f, 0}, &rays));
    EXPECT_NEAR(rays[0].origin.x, 3, 1e-5f);
    EXPECT_NEAR(rays[0].origin.y, 0.25f, 1e-5f);
    EXPECT_NE(hitObject, post);
}

} // namespace
