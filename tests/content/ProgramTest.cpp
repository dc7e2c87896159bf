#include <gtest/gtest.h>

#include <string>

#include "content/Program.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "framework/core/PubSubManager.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace {

using ProgramTest = testsupport::EngineFixture;

TEST_F(ProgramTest, AFrameInWhichNothingHappensAllocatesNothing) {
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    EnterGame();
    ASSERT_EQ(engine::SceneManager::Active()->Name(), Kestrun::Content::Program::GameScene);
    // A service waiting for a message is idle too: its routine steps every frame.
    struct NeverSent {};
    engine::RoutineHandle wait =
        Corvel::Scripts::Systems::PubSubSystem::PubSubManager::RegisterRoutineListener<NeverSent>();
    // Warm-up: first frames start components and grow the engine's working lists.
    Seconds(2.0);
    {
        testsupport::AllocationCounter probe;
        std::string* volatile text = new std::string(64, 'x');
        delete text;
        ASSERT_GE(probe.Count(), 1u) << "the counter must see allocations, or the check below proves nothing";
    }
    testsupport::AllocationCounter counter;
    Frames(10);
    EXPECT_EQ(counter.Count(), 0u) << counter.Bytes() << " bytes allocated over 10 idle frames";
    EXPECT_TRUE(wait.IsRunning());
}

} // namespace
