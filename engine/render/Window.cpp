#include "engine/render/Window.h"

#include <cstdlib>
#include <cstring>

#include "engine/render/GL.h"
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <thread>
#endif

namespace engine {
namespace {

bool HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
#else
    return true;
#endif
}

/// Keeps the GL driver libraries loaded for the rest of the process once a context exists. SDL
/// unloads them with the last window, and loading Mesa's driver again costs more than a frame;
/// it also leaves the driver's own leak reports attributable to the driver.
void PinDriverLibraries() {
#if defined(__linux__) && !defined(__ANDROID__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"mesa", "dri", "gallium", "LLVM", "libGL", "libEGL", "libGLES", "libglapi"})
                if (std::strstr(name, part)) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
#endif
}

/// Loads the GL driver's libraries (tens of milliseconds of loading and relocating, most of it
/// the compiler the driver links) on a thread of its own while this one goes on (the game's boot,
/// SDL's video); the driver's own loading later finds them loaded. Mesa installs its drivers as
/// links to one file, so the software driver's name stands for any of them; where another driver
/// is used, all this costs is a core's idle time. The handles stay open for the life of the process.
class DriverPreload {
public:
    DriverPreload() {
#if defined(__linux__) && !defined(__ANDROID__)
        thread_ = std::thread([] {
            for (const char* name : {"libEGL.so.1", "libGL.so.1"}) dlopen(name, RTLD_NOW | RTLD_LOCAL);
            void* vendor = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
            std::string folder;
            if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
                folder.assign(paths, std::strcspn(paths, ":"));
            } else if (char origin[PATH_MAX] = {0}; vendor && dlinfo(vendor, RTLD_DI_ORIGIN, origin) == 0) {
                folder = std::string(origin) + "/dri";
            }
            if (!folder.empty()) dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        });
#endif
    }
    /// Waits until the libraries are loaded (or found missing).
    void Finish() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (thread_.joinable()) thread_.join();
#endif
    }
    ~DriverPreload() { Finish(); }

private:
#if defined(__linux__) && !defined(__ANDROID__)
    std::thread thread_;
#endif
};

/// The preload started ahead of Create, and whether it holds SDL's events subsystem up.
std::unique_ptr<DriverPreload>& PendingPreload() {
    static std::unique_ptr<DriverPreload> pending;
    return pending;
}
bool eventsHeldForPreload = false;

void Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

} // namespace

void Window::PreloadDriver() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (PendingPreload() || SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    // Every subsystem's start first opens SDL's session-bus library, which must not wait behind
    // the driver's load; once video is up it holds the events subsystem itself.
    eventsHeldForPreload = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    PendingPreload() = std::make_unique<DriverPreload>();
#endif
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    // The driver is chosen when the video subsystem starts, so decide before initialising it.
    const char* forcedDriver = std::getenv("SDL_VIDEODRIVER");
    const bool wantOffscreen = options.offscreen || (!forcedDriver && !HasDisplay());
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (wantOffscreen)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        else if (!forcedDriver)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        // On X11 the window and its context come up sooner through EGL than through GLX (the
        // same driver either way); the environment variable still decides when it is set.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    }
    PreloadDriver();
    const std::unique_ptr<DriverPreload> preload = std::move(PendingPreload());
    const int videoFailed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (eventsHeldForPreload) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    eventsHeldForPreload = false;
    if (videoFailed != 0) {
        Fail(error, std::string("SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    if (wantOffscreen && !offscreen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail(error, std::string("offscreen rendering asked for, but SDL runs the '") + (driver ? driver : "?") +
                        "' video driver");
        return nullptr;
    }

    SDL_GL_ResetAttributes();
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Nothing draws with a stencil; without one, depth writes in software GL need not keep its bits.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The window's creation loads the driver.
    if (preload) preload->Finish();
    SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             options.width, options.height, flags);
    if (!sdlWindow) {
        Fail(error, std::string("window could not be created: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        Fail(error, std::string(options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                        " context could not be created: " + SDL_GetError());
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdlWindow, context);
    PinDriverLibraries();
    // Offscreen presents nothing, so waiting for a vertical blank would only cost time.
    SDL_GL_SetSwapInterval(options.vsync && !offscreen ? 1 : 0);

    std::unique_ptr<Window> window(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->gles_ = options.gles;
    window->offscreen_ = offscreen;
    if (!options.iconPath.empty()) {
        Image icon = Image::Read(options.iconPath);
        SDL_Surface* surface = icon.Empty()
                                   ? nullptr
                                   : SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                                        icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(sdlWindow, surface); // SDL keeps its own copy
            SDL_FreeSurface(surface);
            window->hasIcon_ = true;
        } else {
            Log::Warning("The window icon \"" + options.iconPath + "\" could not be read.");
        }
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool esContext = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    if (options.gles != esContext) {
        Fail(error, "the context created is not of the kind asked for");
        return nullptr;
    }
    return window;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

void Window::SetSize(int width, int height) {
    // The offscreen driver's surface keeps the size it was made with.
    if (offscreen_) return;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

std::string Window::RendererName() const {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

std::string Window::VersionString() const {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return s ? s : "";
}

} // namespace engine
