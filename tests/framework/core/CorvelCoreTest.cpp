#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/CorvelCore.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Core::LaunchInitialiser;

TEST(CorvelCore, ObjectNameInsertsSpaceBeforeInnerCapitals) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"AudioManagerBehaviour", "Audio Manager Behaviour"},
        {"PubSubManagerBehaviour", "Pub Sub Manager Behaviour"},
        {"A", "A"},
        {"ABC", "A B C"},
        {"My_Class", "My_ Class"},
        {"X2Y", "X2 Y"},
        {"a B", "a B"},
    };
    for (auto& c : cases) EXPECT_EQ(CorvelCore::ObjectNameFor(c.in), c.out) << c.in;
}
} // namespace
