#pragma once
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// Draws the developer overlays (console and frame-rate counter) with Dear ImGui over the rendered
/// frame. The window-mode renderer calls Init once its GL context exists, ProcessEvent for every
/// SDL event, and DrawOverlays at the end of each frame before swapping. Nothing is drawn while
/// neither overlay is showing, and the overlays only exist while the logger is on.
class DebugOverlaysUi {
public:
    /// False (and nothing is drawn) on an OpenGL ES context: the packaged ImGui backend draws with
    /// desktop GL only.
    static bool Init(SDL_Window* window, void* glContext, bool glesContext);
    static void Shutdown();
    static bool IsInitialised();
    /// Passes the event to ImGui; true when ImGui wants it for itself (the console is being used),
    /// so the game should not treat it as its own input.
    static bool ProcessEvent(const SDL_Event& event);
    /// One ImGui frame of the live overlays, rendered with the GL backend.
    static void DrawOverlays();

    /// One line at the foot of the screen for a few seconds (settings reloaded, or why not);
    /// a newer notice replaces it.
    static void ShowNotice(const std::string& text, bool isError);
    /// The notice showing now, or empty.
    static const std::string& Notice();

    /// Whether an overlay is showing: the console open, the counter not disabled or a notice.
    static bool HasAnythingToDraw();
    /// The overlays' ImGui windows, into the current ImGui frame (no backend needed).
    static void BuildWindows();
};

} // namespace engine
