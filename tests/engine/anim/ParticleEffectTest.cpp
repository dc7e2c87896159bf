#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

class ParticleEffects : public testsupport::EngineOnlyFixture {
protected:
    ParticleEffect* Effect(const char* name, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto* fx = o->AddComponent<ParticleEffect>();
        ParticleEffect::Definition d;
        d.count = 12;
        d.lifetime = 0.5f;
        d.minSpeed = 2;
        d.maxSpeed = 4;
        fx->SetDefinition(d);
        return fx;
    }
};

TEST_F(ParticleEffects, BurstFliesInWorldSpaceAndDiesAfterItsLifetime) {
    ParticleEffect* fx = Effect("Death Fx");
    fx->GetTransform().SetPosition({1, 2, 3});
    fx->Play();
    ASSERT_TRUE(fx->IsPlaying());
    ASSERT_EQ(fx->Particles().size(), 12u);
    for (auto& p : fx->Particles()) {
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
        EXPECT_GE(glm::length(p.velocity), 2.0f - 1e-4f);
        EXPECT_LE(glm::length(p.velocity), 4.0f + 1e-4f);
    }
    Frames(3);
    // Moving the emitter leaves live particles where they are; the next burst starts at the new place.
    fx->GetTransform().SetPosition({50, 0, 0});
    for (auto& p : fx->Particles()) EXPECT_LT(glm::length(p.position - glm::vec3(1, 2, 3)), 4.0f * 3 / 60 + 1e-3f);
    fx->Play();
    EXPECT_EQ(fx->Particles().size(), 24u);
    EXPECT_EQ(fx->Particles().back().position, glm::vec3(50, 0, 0));
    Frames(31); // a little over 0.5 s
    EXPECT_TRUE(fx->Particles().empty());
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleEffects, AgeWithScaledTimeAndFallWithGravity) {
    ParticleEffect* fx = Effect("Sparks");
    ParticleEffect::Definition d = fx->GetDefinition();
    d.spreadAngle = 0; // straight along the forward axis
    d.gravityModifier = 1;
    d.lifetime = 10;
    fx->SetDefinition(d);
    fx->GetTransform().SetForward({1, 0, 0});
    fx->Play();
    for (auto& p : fx->Particles()) {
        EXPECT_NEAR(glm::normalize(p.velocity).x, 1.0f, 1e-5f);
    }
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(fx->Particles().front().age, 0.0f);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_NEAR(fx->Particles().front().age, 0.5f, 1e-4f);
    EXPECT_LT(fx->Particles().front().velocity.y, -4.0f);
}

TEST_F(ParticleEffects, StartColourAndClearReachTheWholeTree) {
    ParticleEffect* root = Effect("Burst");
    ParticleEffect* child = Effect("Smoke", &root->GetTransform());
    ParticleEffect* grandchild = Effect("Ember", &child->GetTransform());
    grandchild->Owner().SetActive(false);
    const Color red(1, 0, 0);
    root->SetStartColor(red);
    for (auto* fx : {root, child, grandchild}) EXPECT_EQ(fx->StartColor(), red) << fx->Owner().Name();
    child->SetStartColor(Color::Black()); // only downward
    EXPECT_EQ(root->StartColor(), red);
    EXPECT_EQ(grandchild->StartColor(), Color::Black());

    root->Play();
    EXPECT_EQ(root->Particles().front().color, red);
    EXPECT_EQ(child->Particles().size(), 12u);
    EXPECT_TRUE(child->IsPlaying());
    root->Clear();
    for (auto* fx : {root, child, grandchild}) {
        EXPECT_TRUE(fx->Particles().empty());
        EXPECT_FALSE(fx->IsPlaying());
    }
    root->Play(false);
    EXPECT_TRUE(child->Particles().empty());
    root->Stop();
    EXPECT_FALSE(root->IsPlaying());
    EXPECT_EQ(root->Particles().size(), 12u); // stopping lets live particles finish
}

} // namespace

#include "support/AllocationCounter.h"

namespace {
// Bursts are played at every unit's death during play: they fill the room set aside with the
// definition and, once it is full, emit only what fits instead of growing it.
TEST_F(ParticleEffects, BurstsFillTheirRoomAndNeverGrowIt) {
    ParticleEffect* fx = Effect("Death Fx");
    ParticleEffect::Definition d = fx->GetDefinition();
    d.maxParticles = 30; // two and a half bursts of 12
    fx->SetDefinition(d);
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 4; ++i) fx->Play();
        allocations = counter.Count();
    }
    EXPECT_EQ(fx->Particles().size(), 30u);
    EXPECT_TRUE(fx->IsPlaying());
    Frames(31); // all of them die, and the room is there again
    EXPECT_TRUE(fx->Particles().empty());
    fx->Play();
    EXPECT_EQ(fx->Particles().size(), 12u);
    EXPECT_EQ(allocations, 0u) << "bursts past the room grew it";

    // Without a limit there is room for eight bursts.
    d.maxParticles = 0;
    fx->SetDefinition(d);
    for (int i = 0; i < 10; ++i) fx->Play();
    EXPECT_EQ(fx->Particles().size(), 12u * 8);
}
} // namespace
