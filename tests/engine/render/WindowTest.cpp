#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/render/Image.h"
#include "support/EngineOnlyFixture.h"

namespace {

TEST(Image, ReadsBackWhatItWrote) {
    testsupport::TempDir dir;
    engine::Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i)
        image.pixels.insert(image.pixels.end(), {std::uint8_t(40 * i), 200, 7, std::uint8_t(255 - i)});
    ASSERT_TRUE(image.WritePng(dir.Str() + "/a.png"));
    const engine::Image read = engine::Image::Read(dir.Str() + "/a.png");
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixels, image.pixels);
    EXPECT_TRUE(engine::Image::Read(dir.Str() + "/missing.png").Empty());
}

TEST(Window, ShowsItsIconWhenItCanReadIt) {
    testsupport::TempDir dir;
    engine::Image icon;
    icon.width = icon.height = 16;
    icon.pixels.assign(16 * 16 * 4, 255);
    ASSERT_TRUE(icon.WritePng(dir.Str() + "/icon.png"));
    struct Case {
        std::string path;
        bool shown;
    };
    for (const Case& c : {Case{dir.Str() + "/icon.png", true}, Case{dir.Str() + "/none.png", false}, Case{"", false}}) {
        engine::WindowOptions options;
        options.offscreen = true;
        options.hidden = true;
        options.iconPath = c.path;
        std::string error;
        auto window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        EXPECT_EQ(window->HasIcon(), c.shown) << c.path;
    }
}

// Work handed to the window runs while the driver's libraries load and stops when they are
// loaded or when it says it is done; the window opens all the same.
TEST(Window, WorksOnlyWhileTheDriverLoads) {
    struct Case {
        const char* name;
        bool moreToDo;
    };
    for (const Case& c : {Case{"done after one step", false}, Case{"never done", true}}) {
        SCOPED_TRACE(c.name);
        // A step takes a millisecond; loading the driver takes far fewer steps than this.
        constexpr int kFarTooMany = 5000;
        int steps = 0;
        engine::WindowOptions options;
        options.offscreen = true;
        options.hidden = true;
        options.whileDriverLoads = [&] {
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return c.moreToDo && steps < kFarTooMany;
        };
        engine::Window::PreloadDriver(options);
        std::string error;
        auto window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        EXPECT_LT(steps, kFarTooMany) << "the work went on after the driver had loaded";
        if (!c.moreToDo) {
            EXPECT_LE(steps, 1);
        }
    }
}

#if defined(__linux__) && !defined(__ANDROID__)
// A window that takes no typed text spares X11 its compose table, but a table the user named is
// kept, and a window that takes text keeps the locale's. The programs it starts see what the user
// set, whatever the window did.
TEST(Window, LeavesTheComposeTableOnlyWhenNothingIsTyped) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video already started in this process";
    struct Case {
        const char* name;
        bool composeText;
        std::optional<std::string> userTable;
        std::optional<std::string> expected;
    };
    const char* before = std::getenv("XCOMPOSEFILE");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& c : {Case{"nothing typed", false, std::nullopt, "/dev/null"},
                          Case{"nothing typed, the user's table", false, "/home/u/.XCompose", "/home/u/.XCompose"},
                          Case{"text typed", true, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        if (c.userTable)
            setenv("XCOMPOSEFILE", c.userTable->c_str(), 1);
        else
            unsetenv("XCOMPOSEFILE");
        engine::WindowOptions options;
        options.offscreen = true;
        options.hidden = true;
        options.composeText = c.composeText;
        engine::Window::PreloadDriver(options);
        const char* table = std::getenv("XCOMPOSEFILE");
        EXPECT_EQ(table ? std::optional<std::string>(table) : std::nullopt, c.expected);
        if (const pid_t child = fork(); child == 0) {
            const char* inChild = std::getenv("XCOMPOSEFILE");
            _exit((inChild ? std::optional<std::string>(inChild) : std::nullopt) == c.userTable ? 0 : 1);
        } else {
            int status = -1;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child saw another table";
        }
        // The window's end waits for the preload thread, so the environment is ours again.
        std::string error;
        engine::Window::Create(options, &error).reset();
    }
    if (saved)
        setenv("XCOMPOSEFILE", saved->c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
}
#endif

} // namespace
