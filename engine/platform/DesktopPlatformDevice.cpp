/*
 * Carries out device requests through SDL. Quit, vsync and sleep requests are stored by the base
 * class first, so its getters report them even when the SDL subsystem or GL context needed for the
 * rest isn't there.
 */
#include "engine/platform/DesktopPlatformDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

int DesktopPlatformDevice::SystemMemorySize() const { return SDL_GetSystemRAM(); }

void DesktopPlatformDevice::SetResolution(int width, int height, bool fullScreen) {
    (void)fullScreen;
    Log::Info("Resolution " + std::to_string(width) + "x" + std::to_string(height) +
              " requested; the window keeps its size");
}

void DesktopPlatformDevice::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error("Link " + url + " couldn't be opened: " + SDL_GetError());
}

void DesktopPlatformDevice::Quit() {
    PlatformDevice::Quit();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        // The posted event lets a loop that reads SDL events see the request, besides the base
        // class's flag.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

void DesktopPlatformDevice::SetVSyncCount(int count) {
    PlatformDevice::SetVSyncCount(count);
    // Any positive count becomes interval 1: a count of 2 syncs to every refresh, though
    // VSyncCount() reports 2.
    if (SDL_GL_GetCurrentContext()) SDL_GL_SetSwapInterval(count > 0 ? 1 : 0);
}

void DesktopPlatformDevice::SetSleepTimeout(int timeout) {
    PlatformDevice::SetSleepTimeout(timeout);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (timeout == NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace engine
