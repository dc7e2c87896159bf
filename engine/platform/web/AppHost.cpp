#include "engine/platform/AppHost.h"

#include <utility>

#include <SDL.h>
#include <emscripten.h>

#include "engine/platform/web/WebPlatformDevice.h"

namespace engine {
namespace {
struct Frames {
    std::function<bool()> frame;
    std::function<void()> finish;
    bool hidden = false;
};
Frames& Current() {
    static Frames frames;
    return frames;
}

// One frame; when the game asks to close, the frames end. False once they have.
bool RunFrame() {
    Frames& f = Current();
    if (!f.frame) return false;
    if (f.frame()) return true;
    emscripten_cancel_main_loop();
    auto finish = std::move(f.finish);
    f.frame = nullptr;
    if (finish) finish();
    // The game asked to close (a reset, say): a page cannot, so it starts over once saved.
    EM_ASM({ Module.kestrunStorage.flush(function() { location.reload(); }); });
    return false;
}

void Step() {
    // Whatever the frame saved goes to the browser's storage now, not only when the page hides.
    if (RunFrame()) EM_ASM({ Module.kestrunStorage.flushIfChanged(); });
}
} // namespace

void AppHost::Run(std::function<bool()> frame, std::function<void()> finish) {
    Current().frame = std::move(frame);
    Current().finish = std::move(finish);
    // Frame rate 0: the browser's animation frames, paced to the display and stopped while hidden.
    emscripten_set_main_loop(&Step, 0, 0);
}

void AppHost::InstallDevice() { PlatformDevice::Install<WebPlatformDevice>(); }

bool AppHost::GlesOnly() { return true; }

bool AppHost::HasSoundDevice() { return true; }

bool AppHost::PacedByDisplay() { return true; }

bool AppHost::CanClose() { return false; }

// From the page's navigation start, so the figure includes fetching and compiling the program.
double AppHost::SecondsSinceStart() { return emscripten_get_now() / 1000.0; }

} // namespace engine

// The page's lifecycle, called from the page script: hidden (tab switched, phone locked, page
// closing) is the go-to-background notice, as on a phone. It reaches the game as the window's
// hidden event, in one frame run at once (the page may be gone before another), and then the
// frames stop; shown, they run again and the first one takes the shown event.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrun_page_visibility(int visible) {
    engine::Frames& f = engine::Current();
    const bool hidden = visible == 0;
    if (hidden == f.hidden || !f.frame) return;
    f.hidden = hidden;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
    SDL_PushEvent(&e);
    if (hidden) {
        engine::RunFrame();
        emscripten_pause_main_loop();
    } else {
        emscripten_resume_main_loop();
    }
}
