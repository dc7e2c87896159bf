#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::SceneObject;

// An interface that is not the first base, so finding it moves the pointer.
struct Greeter {
    virtual ~Greeter() = default;
    virtual int Greet() const = 0;
};
struct Counter {
    virtual ~Counter() = default;
    int counted = 7;
};

class Plain : public engine::Component {};
class Base : public engine::Component {
public:
    int base = 1;
};
class Derived : public Base {};
class Mixed : public Counter, public engine::Component, public Greeter {
public:
    int Greet() const override { return 42; }
};

class ComponentTypeTest : public testsupport::EngineOnlyFixture {};

// Lookups by type answer as dynamic_cast does, also the second time (from the per-class cache)
// and for interfaces reached through a moved pointer.
TEST_F(ComponentTypeTest, LookupsFindTheRightPartOfEveryComponent) {
    SceneObject* o = SceneObject::Create("o");
    auto* plain = o->AddComponent<Plain>();
    auto* mixed = o->AddComponent<Mixed>();
    auto* derived = o->AddComponent<Derived>();
    SceneObject* other = SceneObject::Create("other");
    auto* otherDerived = other->AddComponent<Derived>();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(o->GetComponent<Plain>(), plain);
        EXPECT_EQ(o->GetComponent<Base>(), derived);
        EXPECT_EQ(o->GetComponent<Derived>(), derived);
        EXPECT_EQ(o->GetComponent<Mixed>(), mixed);
        Greeter* greeter = o->GetComponent<Greeter>();
        ASSERT_EQ(greeter, static_cast<Greeter*>(mixed));
        EXPECT_EQ(greeter->Greet(), 42);
        ASSERT_EQ(o->GetComponent<Counter>(), static_cast<Counter*>(mixed));
        EXPECT_EQ(o->GetComponent<Counter>()->counted, 7);
        EXPECT_EQ(o->GetComponents<engine::Component>().size(), 3u);
        EXPECT_EQ(other->GetComponent<Base>(), otherDerived);
        EXPECT_EQ(other->GetComponent<Greeter>(), nullptr);
        EXPECT_EQ(other->GetComponent<Plain>(), nullptr);
    }
}
} // namespace
