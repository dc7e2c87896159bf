/*
 * Checks the animator's parameter store, its triggers and its clip list. Parameters are addressed
 * by an id hashed from their name, or by the name itself, and keep the order in which they were
 * first set. Float writes can also go through a slot the caller keeps between calls, and several
 * tests change the parameters between two such writes to show that the value still lands on the
 * right one.
 */
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::Animator;

// Ids resolve at compile time, as the components that own them declare them.
constexpr int Speed = Animator::StringToHash("Speed");
constexpr int IsAttacking = Animator::StringToHash("Is Attacking");
constexpr int RandomId = Animator::StringToHash("Random ID");
constexpr int Hit = Animator::StringToHash("Hit");

// Parameters are told apart by id alone, so two names with one hash would share a value. Inserting
// into a set reports false on a repeat, which names the colliding entry. A new parameter name
// belongs in this list.
TEST(AnimatorIds, NamesInUseGetDistinctIds) {
    std::set<int> ids;
    for (std::string_view name :
         {"Speed", "Offset", "Is Attacking", "Is Dancing", "Random ID", "IsBlocking", "Hit", "IsOpen"})
        EXPECT_TRUE(ids.insert(Animator::StringToHash(name)).second) << name;
    // The hash is case-sensitive, so a misspelt capital addresses a different parameter.
    EXPECT_NE(Animator::StringToHash("speed"), Speed);
}

class Animators : public testsupport::EngineOnlyFixture {};

TEST_F(Animators, ParametersKeepTheirTypeAndValue) {
    auto* anim = engine::SceneObject::Create("Unit")->AddComponent<Animator>();
    EXPECT_EQ(anim->GetFloat(Speed), 0.0f); // unknown reads as zero
    anim->SetFloat(Speed, 0.75f);
    anim->SetBool(IsAttacking, true);
    anim->SetInteger(RandomId, 2);
    EXPECT_EQ(anim->GetFloat(Speed), 0.75f);
    EXPECT_EQ(anim->GetFloat("Speed"), 0.75f);
    EXPECT_TRUE(anim->GetBool(IsAttacking));
    EXPECT_EQ(anim->GetInteger(RandomId), 2);
    // Reading with another type does not reinterpret the stored value.
    EXPECT_FALSE(anim->GetBool(Speed));
    // The stored true reads as 0 here, not as a converted 1.
    EXPECT_EQ(anim->GetInteger(IsAttacking), 0);
    // The name overload must reach the parameter set by id; the count of three below shows that it
    // added no second one.
    anim->SetBool("Is Attacking", false);
    EXPECT_FALSE(anim->GetBool(IsAttacking));
    ASSERT_EQ(anim->Parameters().size(), 3u);
    EXPECT_EQ(anim->Parameters()[0].id, Speed);
    EXPECT_EQ(anim->Parameters()[2].type, Animator::ParameterType::Int);
}

TEST_F(Animators, ManyParametersKeepTheirValuesAndRememberedSlots) {
    // More parameters than a character uses, so some live past the ones kept inside the animator.
    auto* anim = engine::SceneObject::Create("Rig")->AddComponent<Animator>();
    // Even indices hold floats written through their own slot, odd ones hold integers and leave
    // their slot untouched.
    constexpr int Count = 20;
    Animator::FloatSlot slots[Count];
    // The first round creates the parameters and fills the slots; the second writes through the
    // filled slots after the list has grown. Index 4 ends at 5 and index 5 at 51.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < Count; ++i) {
            const int id = Animator::StringToHash("P" + std::to_string(i));
            if (i % 2 == 0)
                anim->SetFloat(id, static_cast<float>(i + round), slots[i]);
            else
                anim->SetInteger(id, i * 10 + round);
        }
    ASSERT_EQ(anim->Parameters().size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        const int id = Animator::StringToHash("P" + std::to_string(i));
        EXPECT_EQ(anim->Parameters()[static_cast<std::size_t>(i)].id, id) << i;
        if (i % 2 == 0)
            EXPECT_EQ(anim->GetFloat(id), static_cast<float>(i + 1)) << i;
        else
            EXPECT_EQ(anim->GetInteger(id), i * 10 + 1) << i;
    }
    // Retyping one past the first few keeps its place and drops the old value.
    const int last = Animator::StringToHash("P19");
    // Index 19 held the integer 191 until this call, and it must still be the last entry
    // afterwards.
    anim->SetBool(last, true);
    EXPECT_TRUE(anim->GetBool(last));
    EXPECT_EQ(anim->GetInteger(last), 0);
    EXPECT_EQ(anim->Parameters().back().type, Animator::ParameterType::Bool);
}

TEST_F(Animators, AKeptSlotWritesWhereTheParameterIsNow) {
    // A slot taken, then the parameters changed under it: the next write through the slot must
    // land on the parameter as it is now and leave every other one alone.
    struct Change {
        // The text is more than a label: a row whose text starts with "written" makes the second
        // animator the target, so rewording it changes what the row tests.
        const char* what;
        std::function<void(Animator&, Animator&)> apply;
    } changes[] = {
        {"nothing", [](Animator&, Animator&) {}},
        {"one more parameter", [](Animator& a, Animator&) { a.SetInteger(RandomId, 3); }},
        {"moved to the heap",
         [](Animator& a, Animator&) {
             // With the two parameters already there this makes fourteen.
             for (int i = 0; i < 12; ++i) a.SetInteger(Animator::StringToHash("Extra " + std::to_string(i)), i);
         }},
        {"retyped", [](Animator& a, Animator&) { a.SetBool(Speed, true); }},
        {"written through another animator's slot", [](Animator&, Animator&) {}},
    };
    for (const auto& c : changes) {
        auto* a = engine::SceneObject::Create("A")->AddComponent<Animator>();
        auto* b = engine::SceneObject::Create("B")->AddComponent<Animator>();
        // Setting this first puts Speed second in both animators, so a slot remembered from one
        // points at a matching position in the other.
        a->SetBool(IsAttacking, true);
        b->SetBool(IsAttacking, true);
        b->SetFloat(Speed, 0.25f);
        Animator::FloatSlot slot;
        // This write fills the slot from the first animator; the change is applied only
        // afterwards.
        a->SetFloat(Speed, 0.5f, slot);
        c.apply(*a, *b);
        Animator& target = std::string_view(c.what).starts_with("written") ? *b : *a;
        // In the retyped row Speed is a bool at this point, and this write must make it a float
        // again.
        target.SetFloat(Speed, 0.75f, slot);
        EXPECT_EQ(target.GetFloat(Speed), 0.75f) << c.what;
        EXPECT_TRUE(target.GetBool(IsAttacking)) << c.what;
        const Animator& other = &target == a ? *b : *a;
        // The animator that was not the target keeps its starting value, 0.5 for the first and
        // 0.25 for the second, which catches a write that followed the slot into the wrong one.
        EXPECT_EQ(other.GetFloat(Speed), &other == a ? 0.5f : 0.25f) << c.what;
        target.SetFloat(Speed, 1.0f, slot); // the slot holds again
        EXPECT_EQ(target.GetFloat(Speed), 1.0f) << c.what;
    }
}

TEST_F(Animators, TriggerFiresOncePerSet) {
    auto* anim = engine::SceneObject::Create("Giant")->AddComponent<Animator>();
    // Consuming a trigger that was never set reports false.
    EXPECT_FALSE(anim->ConsumeTrigger(Hit));
    anim->SetTrigger(Hit);
    anim->SetTrigger(Hit); // setting twice before it is consumed still fires once
    EXPECT_TRUE(anim->IsTriggerSet(Hit));
    EXPECT_TRUE(anim->ConsumeTrigger(Hit));
    EXPECT_FALSE(anim->ConsumeTrigger(Hit));
    anim->SetTrigger("Hit");
    // Resetting withdraws a pending trigger without firing it, and by id it reaches the one set by
    // name.
    anim->ResetTrigger(Hit);
    EXPECT_FALSE(anim->IsTriggerSet(Hit));
}

TEST_F(Animators, ClipsKeepAuthoredOrder) {
    auto* anim = engine::SceneObject::Create("Chest")->AddComponent<Animator>();
    anim->AddClip("Idle", 1.0f);
    anim->AddClip("Open", 0.8f);
    // A repeated name is added as a third clip and does not replace the earlier one, so index 1
    // keeps its length of 0.8.
    anim->AddClip("Open", 2.0f);
    ASSERT_EQ(anim->Clips().size(), 3u);
    EXPECT_EQ(anim->Clips()[1].name, "Open");
    EXPECT_EQ(anim->Clips()[1].length, 0.8f);
}

} // namespace
