/*
 * Starts shakes through the static ScreenShakeManager and watches how far each camera is moved
 * from rest. Cameras take part through a ScreenShakeBehaviour, which counts as a target only while
 * it is enabled on an active object. LastPower doubles as the sign of a running shake: it holds
 * the preset's strength and returns to zero at the end, which also decides whether a new request
 * may replace the running one.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/presentation/ScreenShakeBehaviour.h"
#include "game/presentation/ScreenShakeManager.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems::ScreenShake;

/// A camera rig whose child carries the shake; shaken through the child's local position.
class ScreenShakeManagerTest : public testsupport::EngineFixture {
protected:
    // The rig holds the world position and the child starts at local zero, so the child's local
    // position is the shake's offset and nothing else.
    engine::Transform& MakeCamera(const std::string& name) {
        engine::SceneObject* rig = engine::SceneObject::Create(name + " Rig");
        rig->GetTransform().SetPosition({0, 15, -13});
        engine::SceneObject* camera = engine::SceneObject::Create(name, &rig->GetTransform());
        camera->AddComponent<ScreenShakeBehaviour>();
        return camera->GetTransform();
    }
    // Compares exactly, since a restart or a finished shake puts the offset back to zero itself
    // rather than near it.
    static bool AtRest(const engine::Transform& t) { return t.LocalPosition() == glm::vec3(0.0f); }
};

// A running shake is restarted (targets back to zero at once) or left alone.
TEST_F(ScreenShakeManagerTest, AWeakerShakeNeverInterruptsAStrongerOne) {
    struct Case {
        ShakeType running, requested;
        bool restarts;
        float power;
    } cases[] = {
        {ShakeType::Strong, ShakeType::Weak, false, 1.0f},  {ShakeType::Strong, ShakeType::Medium, false, 1.0f},
        {ShakeType::Weak, ShakeType::Strong, true, 1.0f},   {ShakeType::Medium, ShakeType::Medium, true, 0.3f},
        {ShakeType::Strong, ShakeType::Strong, true, 1.0f},
    };
    engine::Transform& camera = MakeCamera("Camera");
    Frames(1);
    for (const Case& c : cases) {
        // Prints running and requested type as two digits in one number.
        SCOPED_TRACE(static_cast<int>(c.running) * 10 + static_cast<int>(c.requested));
        ScreenShakeManager::Shake(c.running);
        Frames(4);
        ASSERT_FALSE(AtRest(camera)) << "the first shake is running";
        ScreenShakeManager::Shake(c.requested);
        // No frame runs between the request and this check. A restart has just reset the offset to
        // zero, while an ignored request leaves the camera where the first shake had it.
        EXPECT_EQ(AtRest(camera), c.restarts);
        EXPECT_FLOAT_EQ(ScreenShakeManager::LastPower(), c.power);
        // Longer than the longest preset, 1.0 s, so each case starts from rest.
        Seconds(1.2);
        EXPECT_TRUE(AtRest(camera));
        EXPECT_EQ(ScreenShakeManager::LastPower(), 0.0f) << "idle again once the shake that runs completes";
    }
}

TEST_F(ScreenShakeManagerTest, ShakesLastTheirPresetTimeWithinTheirPresetStrength) {
    struct Case {
        ShakeType type;
        float power, time;
    } cases[] = {{ShakeType::Weak, 0.1f, 0.3f}, {ShakeType::Medium, 0.3f, 0.4f}, {ShakeType::Strong, 1.0f, 1.0f}};
    engine::Transform& camera = MakeCamera("Camera");
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        ScreenShakeManager::Shake(c.type);
        float largest = 0;
        int frames = 0;
        // The cap keeps a shake that never ends from hanging the test; 200 frames are over three
        // seconds, so the time check below would then fail.
        while (ScreenShakeManager::LastPower() > 0 && frames < 200) {
            Frames(1);
            ++frames;
            const glm::vec3 p = camera.LocalPosition();
            // Strength limits each axis on its own, not the length of the offset.
            largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        }
        EXPECT_NEAR(frames / 60.0f, c.time, 2.5f / 60.0f);
        EXPECT_GT(largest, 0.0f);
        EXPECT_LE(largest, c.power + 1e-4f);
    }
}

TEST_F(ScreenShakeManagerTest, OnlyEnabledCamerasAreShakenAndALateOneJoinsTheNextShake) {
    engine::Transform& shown = MakeCamera("Shown");
    engine::Transform& off = MakeCamera("Off");
    off.Object().GetComponent<ScreenShakeBehaviour>()->SetEnabled(false);
    engine::Transform& late = MakeCamera("Late");
    late.Object().SetActive(false);
    Frames(1);
    // A disabled behaviour and an inactive object are both left out, by different routes, so one
    // target remains.
    ASSERT_EQ(ScreenShakeManager::ShakeTargets().size(), 1u);

    ScreenShakeManager::Shake(ShakeType::Medium);
    Frames(3);
    late.Object().SetActive(true);
    Frames(3);
    EXPECT_FALSE(AtRest(shown));
    EXPECT_TRUE(AtRest(off));
    // The set of shaken cameras is fixed when a shake starts; joining later has effect from the
    // next one.
    EXPECT_TRUE(AtRest(late)) << "joined during the shake";
    // Outlasts the medium shake's 0.4 s, so the second request starts a new shake.
    Seconds(0.6);
    ScreenShakeManager::Shake(ShakeType::Medium);
    Frames(3);
    EXPECT_FALSE(AtRest(late));
    EXPECT_TRUE(AtRest(off));
}

TEST_F(ScreenShakeManagerTest, AnUnknownTypeDoesNothing) {
    engine::Transform& camera = MakeCamera("Camera");
    Frames(1);
    ScreenShakeManager::Shake(static_cast<ShakeType>(7));
    Frames(3);
    EXPECT_TRUE(AtRest(camera));
    EXPECT_EQ(ScreenShakeManager::LastPower(), 0.0f);
}

} // namespace

namespace {
TEST_F(ScreenShakeManagerTest, ACameraDestroyedMidShakeStillEndsTheShake) {
    engine::Transform& camera = MakeCamera("Camera");
    Frames(1);
    ScreenShakeManager::Shake(ShakeType::Strong);
    Frames(3);
    // Destroying the rig takes the child camera with it, in the middle of the strong shake. The
    // shake must still run out and reset the power with no target left.
    engine::SceneObject::Destroy(&camera.Parent()->Object());
    Seconds(1.5);
    EXPECT_EQ(ScreenShakeManager::LastPower(), 0.0f);
    EXPECT_TRUE(ScreenShakeManager::ShakeTargets().empty());
}
} // namespace
