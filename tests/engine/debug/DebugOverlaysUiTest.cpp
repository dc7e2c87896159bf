#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <SDL.h>
#include <imgui.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/SceneObject.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/DebugOverlaysUi.h"
#include "engine/debug/FrameRateCounter.h"
#include "support/EngineOnlyFixture.h"
#include "support/LogSwitch.h"

namespace {

// Mesa keeps a few allocations until exit, reached only through its own frames, which the leak
// checker's fast unwinder cannot see through: calls into the driver are left out of leak checking.
struct DriverAllocationsIgnored {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocationsIgnored() { __lsan_disable(); }
    ~DriverAllocationsIgnored() { __lsan_enable(); }
#else
    DriverAllocationsIgnored() {}
    ~DriverAllocationsIgnored() {}
#endif
};

// A real GL context through SDL's offscreen driver: the overlays must set up and draw on it.
class DebugOverlaysUiTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        DriverAllocationsIgnored ignored;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("overlays", 0, 0, 640, 360, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) GTEST_SKIP() << "no GL context: " << SDL_GetError();
    }
    void TearDown() override {
        DriverAllocationsIgnored ignored;
        engine::DebugOverlaysUi::Shutdown();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EngineOnlyFixture::TearDown();
    }
    bool InitUi(bool gles) {
        DriverAllocationsIgnored ignored;
        return engine::DebugOverlaysUi::Init(window, context, gles);
    }
    // How many pixels of the frame differ from the clear colour.
    int DrawnPixels() {
        DriverAllocationsIgnored ignored; // shaders compile on first use
        glViewport(0, 0, 640, 360);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::DebugOverlaysUi::DrawOverlays();
        engine::DebugOverlaysUi::DrawOverlays(); // a self-sizing window shows from its second frame
        std::vector<unsigned char> pixels(640 * 360 * 4);
        glReadPixels(0, 0, 640, 360, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int drawn = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) drawn += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
        return drawn;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    testsupport::LogSwitch log{true};
};

TEST_F(DebugOverlaysUiTest, DrawsTheShowingOverlaysOverTheFrame) {
    ASSERT_TRUE(InitUi(false));
    auto* console = engine::SceneObject::Create("Console")->AddComponent<engine::DebugConsoleOverlay>();
    auto* counter = engine::SceneObject::Create("Counter")->AddComponent<engine::FrameRateCounter>();
    Frames(2);
    EXPECT_EQ(DrawnPixels(), 0) << "nothing showing, nothing drawn";
    counter->SetMode(engine::FrameRateCounter::Mode::Normal);
    const int counterPixels = DrawnPixels();
    EXPECT_GT(counterPixels, 100);
    console->Open();
    EXPECT_GT(DrawnPixels(), counterPixels * 5);
}

// The console wants the mouse while the pointer is over it; closed (with F1, pointer still over
// it) it must give the mouse back to the game at once, although no ImGui frame runs any more to
// clear what the last one wanted.
TEST_F(DebugOverlaysUiTest, AClosedConsoleLeavesTheMouseToTheGame) {
    ASSERT_TRUE(InitUi(false));
    auto* console = engine::SceneObject::Create("Console")->AddComponent<engine::DebugConsoleOverlay>();
    Frames(1);
    console->Open();
    DrawnPixels();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = SDL_GetWindowID(window);
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 320; // the middle of the console's window
    press.button.y = 120;
    // What the last frame drawn with the pointer over the console leaves behind (this video
    // driver gives ImGui no pointer of its own).
    ImGui::GetIO().WantCaptureMouse = true;
    EXPECT_TRUE(engine::DebugOverlaysUi::ProcessEvent(press)) << "the open console keeps the mouse over it";
    console->Close();
    DrawnPixels(); // nothing showing: no ImGui frame runs
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    EXPECT_FALSE(engine::DebugOverlaysUi::ProcessEvent(press));
    EXPECT_FALSE(engine::DebugOverlaysUi::ProcessEvent(release));
}

TEST_F(DebugOverlaysUiTest, DeclinesAnEmbeddedGlContext) {
    EXPECT_FALSE(InitUi(true));
    EXPECT_FALSE(engine::DebugOverlaysUi::IsInitialised());
    engine::DebugOverlaysUi::DrawOverlays(); // harmless
}

} // namespace
