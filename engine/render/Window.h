#pragma once
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

/// How to open the game window and its GL context.
struct WindowOptions {
    std::string title = "Kestrun";
    /// Size in screen coordinates; portrait by default, like a phone.
    int width = 540;
    int height = 960;
    /// An OpenGL ES 3.0 context (the phones' API) instead of OpenGL 3.3 core.
    bool gles = false;
    /// Forces SDL's offscreen driver. Without a display it is picked anyway.
    bool offscreen = false;
    bool hidden = false;
    bool resizable = true;
    bool vsync = true;
    /// A picture file shown as the window's icon where the system shows one; none when empty or
    /// unreadable (the window opens all the same).
    std::string iconPath;
    /// Dead keys and compose sequences in typed text. On X11 they cost reading the locale's whole
    /// compose table as the video starts (some 12 ms of it); a window with nothing to type into
    /// goes without, unless the user named a compose file of their own (XCOMPOSEFILE). Nor does
    /// it launch a session bus for its input methods where there is none (DBUS_SESSION_BUS_ADDRESS
    /// unset, no bus in the runtime folder): that forks the process as SDL starts.
    bool composeText = true;
    /// Work for this thread while the GL driver's libraries are still loading (after SDL's video
    /// started, before the window is made): called again while it returns true and the load
    /// goes on, so it must come in small steps. Whatever it leaves undone is the caller's.
    std::function<bool()> whileDriverLoads;
};

/// An SDL window with a current GL context (its functions loaded through epoxy natively).
class Window {
public:
    /// Opens the window and makes its context current; nullptr (and `error`) when that fails.
    /// The GL driver loads on a thread of its own while SDL's video starts.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    /// Starts loading the GL driver on a thread of its own now, so that other work on this thread
    /// can go on meanwhile and the Create that follows finds more of it loaded (natively; where
    /// the driver is linked in, nothing). Of `options` it reads what must be settled before
    /// another thread runs (`composeText`) and whether the window goes offscreen; Create must get
    /// the same.
    static void PreloadDriver(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Presents the frame drawn since the last swap.
    void Swap();
    void MakeCurrent();

    /// Size in screen coordinates (what input events use).
    glm::ivec2 Size() const;
    /// Size of the drawable in pixels; larger than Size() on high-DPI screens.
    glm::ivec2 DrawableSize() const;
    /// Resizes a desktop window; an offscreen one keeps the size it was created with.
    void SetSize(int width, int height);
    void SetTitle(const std::string& title);

    bool IsGles() const { return gles_; }
    bool IsOffscreen() const { return offscreen_; }
    /// Whether the icon of the options was read and handed to the system.
    bool HasIcon() const { return hasIcon_; }
    /// GL_RENDERER and GL_VERSION of the context, for logs.
    std::string RendererName() const;
    std::string VersionString() const;

    /// The SDL_Window* and SDL_GLContext, for the platform layer (ImGui, input).
    void* NativeWindow() const { return window_; }
    void* NativeContext() const { return context_; }

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool offscreen_ = false;
    bool hasIcon_ = false;
};

} // namespace engine
