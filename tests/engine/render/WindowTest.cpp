#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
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
// A window that takes no typed text spares X11 its compose table and launches no session bus where
// none is to be found, but a table or a bus the user named is kept, and so is a bus in the runtime
// folder; a window that takes text keeps the locale's table and the bus library's own search. The
// programs it starts see what the user set, whatever the window did.
TEST(Window, LeavesTheComposeTableAndTheSessionBusOnlyWhenNothingIsTyped) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video already started in this process";
    using Value = std::optional<std::string>;
    const auto get = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? Value(value) : std::nullopt;
    };
    const auto put = [](const char* name, const Value& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    testsupport::TempDir withBus, withoutBus;
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string busPath = withBus.Str() + "/bus";
    ASSERT_LT(busPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, busPath.c_str());
    ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* name;
        bool composeText;
        Value userTable, userBus, runtimeFolder;
        Value expectedTable, expectedBus;
    };
    const Value saved[] = {get("XCOMPOSEFILE"), get("DBUS_SESSION_BUS_ADDRESS"), get("XDG_RUNTIME_DIR")};
    for (const Case& c : {
             Case{"nothing typed", false, {}, {}, {}, "/dev/null", "disabled:"},
             Case{"nothing typed, no bus in the runtime folder",
                  false,
                  {},
                  {},
                  withoutBus.Str(),
                  "/dev/null",
                  "disabled:"},
             Case{"nothing typed, a bus in the runtime folder", false, {}, {}, withBus.Str(), "/dev/null", {}},
             Case{"nothing typed, the user's table and bus",
                  false,
                  "/home/u/.XCompose",
                  "unix:path=/tmp/b",
                  {},
                  "/home/u/.XCompose",
                  "unix:path=/tmp/b"},
             Case{"text typed", true, {}, {}, {}, {}, {}},
         }) {
        SCOPED_TRACE(c.name);
        put("XCOMPOSEFILE", c.userTable);
        put("DBUS_SESSION_BUS_ADDRESS", c.userBus);
        put("XDG_RUNTIME_DIR", c.runtimeFolder);
        engine::WindowOptions options;
        options.offscreen = true;
        options.hidden = true;
        options.composeText = c.composeText;
        engine::Window::PreloadDriver(options);
        EXPECT_EQ(get("XCOMPOSEFILE"), c.expectedTable);
        EXPECT_EQ(get("DBUS_SESSION_BUS_ADDRESS"), c.expectedBus);
        if (const pid_t child = fork(); child == 0) {
            _exit(get("XCOMPOSEFILE") == c.userTable && get("DBUS_SESSION_BUS_ADDRESS") == c.userBus ? 0 : 1);
        } else {
            int status = -1;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child saw another table or bus";
        }
        // The window's end waits for the preload thread, so the environment is ours again.
        std::string error;
        engine::Window::Create(options, &error).reset();
    }
    close(socketFd);
    put("XCOMPOSEFILE", saved[0]);
    put("DBUS_SESSION_BUS_ADDRESS", saved[1]);
    put("XDG_RUNTIME_DIR", saved[2]);
}
#endif

} // namespace
