/*
 * Exercises the debug console's named actions and variables, the overlay that collects log lines,
 * the frame rate counter, and the windows built from them. The overlay and the counter are
 * components on scene objects, fed by log calls and by the frames the fixture's engine runs. The
 * window test needs neither a screen nor a graphics backend: it builds ImGui frames and compares
 * how many vertices they hold.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/ConsoleVariable.h"
#include "engine/debug/DebugConsole.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/DebugOverlaysUi.h"
#include "engine/debug/FrameRateCounter.h"
#include "support/EngineOnlyFixture.h"
#include "support/LogSwitch.h"

namespace {

class DebugConsoleTest : public testsupport::EngineOnlyFixture {};

// The second registration under a name replaces the first, so the list stays at one entry and only
// the second callback runs. An unknown name gives false.
TEST_F(DebugConsoleTest, ActionsRunByNameAndANameIsRegisteredOnce) {
    int first = 0, second = 0;
    engine::DebugConsole::AddAction("Do", [&] { ++first; });
    engine::DebugConsole::AddAction("Do", [&] { ++second; });
    EXPECT_EQ(engine::DebugConsole::Actions().size(), 1u);
    EXPECT_TRUE(engine::DebugConsole::RunAction("Do"));
    EXPECT_FALSE(engine::DebugConsole::RunAction("Missing"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(DebugConsoleTest, VariableAnnouncesRealChangesOnly) {
    auto& v = engine::DebugConsole::IntVariable("Speed", 3);
    EXPECT_EQ(&engine::DebugConsole::IntVariable("Speed", 99), &v) << "one variable per name";
    std::vector<int> seen;
    v.OnChanged.Add([&](engine::ConsoleVariable& changed) { seen.push_back(changed.IntValue()); });
    // The variable still holds 3, as the default of 99 in the second lookup was not taken, so this
    // changes nothing and stays silent. Had 99 replaced it, a 3 would head the list.
    v.SetIntValue(3);
    v.SetIntValue(4);
    v.SetIntValue(-1);
    EXPECT_EQ(seen, (std::vector<int>{4, -1}));
}

TEST_F(DebugConsoleTest, OverlayKeepsRecentLogLinesWhileTheLoggerIsOn) {
    testsupport::LogSwitch on(true);
    auto* console = engine::SceneObject::Create("Console")->AddComponent<engine::DebugConsoleOverlay>();
    // With the error below, MaxLogLines + 6 lines are written, so the oldest must drop out while
    // the newest stays at the back.
    for (std::size_t i = 0; i < engine::DebugConsoleOverlay::MaxLogLines + 5; ++i)
        engine::Log::Info("line " + std::to_string(i));
    engine::Log::Error("broken");
    ASSERT_EQ(console->LogLines().size(), engine::DebugConsoleOverlay::MaxLogLines);
    EXPECT_EQ(console->LogLines().back().text, "broken");
    EXPECT_EQ(console->LogLines().back().level, engine::LogLevel::Error);
    // Destroying the owner has to end the overlay's listening, or the next log call would reach a
    // component that is gone.
    engine::SceneObject::DestroyImmediate(&console->Owner());
    engine::Log::Info("after"); // nobody listens any more
}

TEST_F(DebugConsoleTest, CounterAveragesUnscaledFrameTimes) {
    auto* counter = engine::SceneObject::Create("Counter")->AddComponent<engine::FrameRateCounter>();
    EXPECT_EQ(counter->CurrentMode(), engine::FrameRateCounter::Mode::Disabled);
    // Scaled frame times would be halved and the rates doubled. In unscaled time 31 frames take
    // 0.5 + 0.05 = 0.55 s, about 56.4 frames per second, and the single 0.05 s frame gives the
    // slowest rate of 20.
    engine->SetTimeScale(0.5f);
    engine->RunFrames(30, 1.0f / 60.0f);
    engine->RunFrames(1, 1.0f / 20.0f);
    EXPECT_NEAR(counter->FramesPerSecond(), 31.0f / (30.0f / 60.0f + 1.0f / 20.0f), 0.1f);
    EXPECT_NEAR(counter->SlowestFramesPerSecond(), 20.0f, 0.01f);
}

// Builds ImGui frames without any backend and counts what the last would draw (a window that
// sizes itself stays hidden on its first frame).
int DrawnVertices() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        engine::DebugOverlaysUi::BuildWindows();
        ImGui::Render();
    }
    return ImGui::GetDrawData()->TotalVtxCount;
}

TEST_F(DebugConsoleTest, OverlayWindowsAppearOnlyWhenShowing) {
    testsupport::LogSwitch on(true);
    ImGui::CreateContext();
    // A null name keeps ImGui from loading or saving window settings on disk, which would carry
    // state between runs.
    ImGui::GetIO().IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the font atlas, which has to exist before NewFrame when no
    // renderer backend prepares it.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

    auto* console = engine::SceneObject::Create("Console")->AddComponent<engine::DebugConsoleOverlay>();
    auto* counter = engine::SceneObject::Create("Counter")->AddComponent<engine::FrameRateCounter>();
    engine::DebugConsole::AddAction("Reset", [] {});
    engine::DebugConsole::IntVariable("Level", 0);
    engine::Log::Warning("something to show");
    Frames(3);

    EXPECT_FALSE(engine::DebugOverlaysUi::HasAnythingToDraw());
    EXPECT_EQ(DrawnVertices(), 0);
    counter->SetMode(engine::FrameRateCounter::Mode::Normal);
    // The counter alone is the baseline that the opened console has to exceed.
    const int counterOnly = DrawnVertices();
    EXPECT_GT(counterOnly, 0);
    console->Open();
    EXPECT_TRUE(engine::DebugOverlaysUi::HasAnythingToDraw());
    EXPECT_GT(DrawnVertices(), counterOnly);

    ImGui::DestroyContext();
}

} // namespace
