#include "engine/render/Window.h"

#include <cstdlib>
#include <cstring>

#include "engine/render/GL.h"
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <chrono>
#include <climits>
#include <dlfcn.h>
#include <future>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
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

/// Heap the driver's start is about to use. Making the context and compiling and drawing the first
/// shaders take some 20 MB of fresh pages of the main heap, and the first touch of each costs the
/// main thread a page fault (about a third of that work). So the heap is grown by that much ahead,
/// and the preload thread faults the pages in while it would otherwise idle. glibc only; elsewhere
/// nothing happens. Setting the thresholds turns glibc's own adjustment of them off for the rest of
/// the process; the defaults it started from are put back.
class DriverHeap {
public:
    /// Grows the main heap, left free on top of it: nothing trims it until Release, whatever is
    /// freed meanwhile (Prefault touches these pages, which must stay mapped). Main thread, before
    /// the driver allocates.
    void Reserve() {
#if defined(__linux__) && defined(__GLIBC__)
        begin_ = static_cast<std::uintptr_t>(syscall(SYS_brk, 0));
        reserved_ = mallopt(M_TRIM_THRESHOLD, INT_MAX) == 1;
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kSize + kSize / 4));
        // Through a volatile pointer: a malloc freed unused may be left out by the compiler.
        void* volatile block = std::malloc(kSize);
        std::free(block);
        mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
        end_ = static_cast<std::uintptr_t>(syscall(SYS_brk, 0));
#endif
    }
    /// Faults the grown pages in. Each takes a write that changes nothing (a compare-exchange of a
    /// byte with zero, atomic beside the main thread's use of the same memory): an ordinary page
    /// fault, which leaves the process's memory map to the main thread's own mappings (making the
    /// context makes many) where the kernel's populating calls would hold it. Any thread.
    void Prefault() const {
#if defined(__linux__) && defined(__GLIBC__)
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        for (std::uintptr_t at = (begin_ + page - 1) & ~(page - 1); at < end_; at += page) {
            char expected = 0;
            __atomic_compare_exchange_n(reinterpret_cast<char*>(at), &expected, char(0), false, __ATOMIC_RELAXED,
                                        __ATOMIC_RELAXED);
        }
#endif
    }
    /// Back to glibc's default: the next free on top of the heap gives what is unused back.
    void Release() const {
#if defined(__linux__) && defined(__GLIBC__)
        if (reserved_) mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
#endif
    }

private:
    static constexpr std::size_t kSize = 24u << 20;
    static constexpr int kDefaultThreshold = 128 * 1024; // glibc's default trim and mmap thresholds
    std::uintptr_t begin_ = 0, end_ = 0;
    bool reserved_ = false;
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTRUN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTRUN_SANITIZED 1
#endif

// The driver and the compiler it links resolve some twenty thousand symbols as they load, nearly
// all their own; looked up in their own libraries first, the lookups skip the program's fifty-odd
// (a fifth of the load). What both define is the C++ runtime's and the C library's, the same
// libraries either way, unless something stands in front of them for the whole process: the
// sanitizers' runtime (which refuses this) or a library preloaded in place of the allocator (a
// memory checker), which must see the driver's allocations too.
#if defined(__linux__) && defined(__GLIBC__) && !defined(KESTRUN_SANITIZED)
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#else
[[maybe_unused]] constexpr int kOwnSymbolsFirst = 0;
#endif

/// Loads the GL driver's libraries (tens of milliseconds of loading and relocating, most of it
/// the compiler the driver links) on a thread of its own while this one goes on (the game's boot,
/// SDL's video); the driver's own loading later finds them loaded. Mesa installs its drivers as
/// links to one file, so the software driver's name stands for any of them; where another driver
/// is used, all this costs is a core's idle time. The handles stay open for the life of the process.
/// Then the thread starts the software driver once (see StartSoftwareDisplay) and faults in the heap
/// the driver's start will use, while this one makes the window and the context.
class DriverPreload {
public:
    /// With `startSoftwareDriver`, the software driver is started once after the load (see
    /// StartSoftwareDisplay).
    explicit DriverPreload([[maybe_unused]] bool startSoftwareDriver) {
#if defined(__linux__) && !defined(__ANDROID__)
        heap_.Reserve();
        // Without a thread (the system refused one) the driver loads with the window, as it would.
        try {
            const char* preloaded = std::getenv("LD_PRELOAD");
            const bool interposed = (preloaded && *preloaded) || access("/etc/ld.so.preload", F_OK) == 0;
            const int bindOwnFirst = interposed ? 0 : kOwnSymbolsFirst;
            thread_ = std::thread([this, startSoftwareDriver, bindOwnFirst] {
                for (const char* name : {"libEGL.so.1", "libGL.so.1"}) dlopen(name, RTLD_NOW | RTLD_LOCAL);
                void* vendor = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
                std::string folder;
                if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
                    folder.assign(paths, std::strcspn(paths, ":"));
                } else if (char origin[PATH_MAX] = {0}; vendor && dlinfo(vendor, RTLD_DI_ORIGIN, origin) == 0) {
                    folder = std::string(origin) + "/dri";
                }
                if (!folder.empty()) dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL | bindOwnFirst);
                loaded_.set_value();
                if (startSoftwareDriver) StartSoftwareDisplay();
                heap_.Prefault();
            });
        } catch (const std::system_error&) {
        }
#endif
    }
    /// Starts and ends an EGL display on Mesa's software device. What the driver does once per
    /// process then happens on this thread, beside the window's making on the main one, instead
    /// of in it: its compiler's set-up, and a probe of every CPU's caches that moves the thread to
    /// each core in turn (a wait of milliseconds on a busy machine). The main thread's display,
    /// when it gets there first, waits for the same once-only work, no longer than it would have
    /// done it. Without the software device (another Mesa, another EGL) nothing happens. Only for
    /// a window on a screen: SDL's offscreen driver opens this very display (one per device), which
    /// the end of this one would close under it.
#if defined(__linux__) && !defined(__ANDROID__)
    static void StartSoftwareDisplay() {
        // EGL's own types, without its header (it clashes with epoxy's).
        using Display = void*;
        using GetProc = void* (*)(const char*);
        using QueryDevices = unsigned (*)(int, void**, int*);
        using QueryDeviceString = const char* (*)(void*, int);
        using GetPlatformDisplay = Display (*)(unsigned, void*, const int*);
        using Initialize = unsigned (*)(Display, int*, int*);
        using Terminate = unsigned (*)(Display);
        constexpr int kExtensions = 0x3055;          // EGL_EXTENSIONS
        constexpr unsigned kPlatformDevice = 0x313F; // EGL_PLATFORM_DEVICE_EXT
        void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!egl) return;
        const auto getProc = reinterpret_cast<GetProc>(dlsym(egl, "eglGetProcAddress"));
        const auto initialize = reinterpret_cast<Initialize>(dlsym(egl, "eglInitialize"));
        const auto terminate = reinterpret_cast<Terminate>(dlsym(egl, "eglTerminate"));
        const auto queryDevices = getProc ? reinterpret_cast<QueryDevices>(getProc("eglQueryDevicesEXT")) : nullptr;
        const auto queryDeviceString = getProc ? reinterpret_cast<QueryDeviceString>(getProc("eglQueryDeviceStringEXT"))
                                               : nullptr;
        const auto getDisplay = getProc ? reinterpret_cast<GetPlatformDisplay>(getProc("eglGetPlatformDisplayEXT"))
                                        : nullptr;
        void* devices[8] = {};
        int count = 0;
        if (initialize && terminate && queryDevices && queryDeviceString && getDisplay &&
            queryDevices(8, devices, &count))
            for (int i = 0; i < count; ++i) {
                const char* extensions = queryDeviceString(devices[i], kExtensions);
                if (!extensions || !std::strstr(extensions, "EGL_MESA_device_software")) continue;
                if (Display display = getDisplay(kPlatformDevice, devices[i], nullptr)) {
                    int major = 0, minor = 0;
                    if (initialize(display, &major, &minor)) terminate(display);
                }
                break;
            }
        dlclose(egl);
    }
#endif
    /// Waits until the libraries are loaded (or found missing), doing `work` meanwhile while it
    /// returns true.
    void WaitLoaded(const std::function<bool()>& work) {
#if defined(__linux__) && !defined(__ANDROID__)
        if (!thread_.joinable()) return;
        while (work && loadedSignal_.wait_for(std::chrono::seconds(0)) != std::future_status::ready && work()) {
        }
        loadedSignal_.wait();
#else
        (void)work;
#endif
    }
    /// Waits for the thread and lets the heap shrink again: once the first frame is presented.
    ~DriverPreload() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (thread_.joinable()) thread_.join();
        heap_.Release();
#endif
    }

private:
#if defined(__linux__) && !defined(__ANDROID__)
    DriverHeap heap_;
    std::promise<void> loaded_;
    std::future<void> loadedSignal_ = loaded_.get_future();
    std::thread thread_;
#endif
};

/// The preload started ahead of Create, and whether it holds SDL's events subsystem up.
std::unique_ptr<DriverPreload>& PendingPreload() {
    static std::unique_ptr<DriverPreload> pending;
    return pending;
}
bool eventsHeldForPreload = false;

#if defined(__linux__) && !defined(__ANDROID__)
/// A variable this process sets for itself, which the programs it starts (a browser opening a
/// link) must not inherit.
struct OwnSetting {
    const char* name;
    const char* value;
};
/// An empty compose table: else SDL's input method reads the locale's whole table as the video starts.
constexpr OwnSetting kEmptyComposeTable{"XCOMPOSEFILE", "/dev/null"};
/// An address the bus library turns down at once. With no session bus to find, it would fork the
/// process to launch a new one, with none of the desktop's services on it, while SDL's start waits.
constexpr OwnSetting kNoSessionBus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};

/// In a forked child: each variable goes back to what the user had (unset), unless it was changed since.
void ForgetOwnSettings() {
    for (const OwnSetting& own : {kEmptyComposeTable, kNoSessionBus})
        if (const char* value = std::getenv(own.name); value && std::strcmp(value, own.value) == 0) unsetenv(own.name);
}

void SetOwn(const OwnSetting& own) {
    static const bool childrenForget = pthread_atfork(nullptr, nullptr, &ForgetOwnSettings) == 0;
    if (childrenForget) setenv(own.name, own.value, /*overwrite=*/0);
}

/// Whether the bus library would find a session bus without being told its address: the user's
/// bus socket in the runtime folder.
bool UserBusInRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

/// For a window that takes no typed text: no compose table and no session bus of its own, unless
/// the user named a table or a bus. Only before any other thread runs, since it changes the environment.
void SettleEnvironment(const WindowOptions& options) {
    if (options.composeText) return;
    if (!std::getenv(kEmptyComposeTable.name)) SetOwn(kEmptyComposeTable);
    if (!std::getenv(kNoSessionBus.name) && !UserBusInRuntimeFolder()) SetOwn(kNoSessionBus);
}

/// Whether the window goes to a screen (X11 or Wayland), not to SDL's offscreen driver.
bool OnScreen(const WindowOptions& options) {
    const char* forcedDriver = std::getenv("SDL_VIDEODRIVER");
    if (options.offscreen) return false;
    if (forcedDriver) return std::strcmp(forcedDriver, "x11") == 0 || std::strcmp(forcedDriver, "wayland") == 0;
    return HasDisplay();
}
#endif

void Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

} // namespace

void Window::PreloadDriver(const WindowOptions& options) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (PendingPreload() || SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    SettleEnvironment(options);
    // Every subsystem's start first opens SDL's session-bus library, which must not wait behind
    // the driver's load; once video is up it holds the events subsystem itself.
    eventsHeldForPreload = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    PendingPreload() = std::make_unique<DriverPreload>(OnScreen(options));
#else
    (void)options;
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
    PreloadDriver(options);
    // Kept until the first frame is presented, or the window closes or fails to open: its thread
    // may still be faulting in heap for the driver.
    struct ReleaseOnFailure {
        bool armed = true;
        ~ReleaseOnFailure() {
            if (armed) PendingPreload().reset();
        }
    } releaseOnFailure;
    DriverPreload* preload = PendingPreload().get();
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
    // Read while the driver may still be loading; shown once the window is there.
    Image icon = options.iconPath.empty() ? Image() : Image::Read(options.iconPath);
    // The window's creation loads the driver.
    if (preload) preload->WaitLoaded(options.whileDriverLoads);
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
    releaseOnFailure.armed = false;
    return window;
}

Window::~Window() {
    PendingPreload().reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    PendingPreload().reset();
}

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
