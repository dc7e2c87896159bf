/*
 * Answers the engine's device questions from the browser and the page's canvas.
 */
#include "engine/platform/web/WebPlatformDevice.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Log.h"

namespace engine {

// In megabytes: a reported 8 gives 8192, and 0 means unknown.
int WebPlatformDevice::SystemMemorySize() const {
    // navigator.deviceMemory is in gigabytes, rounded, and missing outside Chromium.
    return EM_ASM_INT({ return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0; });
}

// The canvas's drawing size in pixels, not its CSS size; it stays 0 by 0 if the lookup fails.
glm::ivec2 WebPlatformDevice::CurrentResolution() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}

void WebPlatformDevice::SetResolution(int width, int height, bool fullScreen) {
    (void)fullScreen;
    Log::Info("Resolution " + std::to_string(width) + "x" + std::to_string(height) +
              " requested; the page keeps its size");
}

void WebPlatformDevice::OpenURL(const std::string& url) {
    // The script receives an address in the program's memory, so the text is decoded there.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

} // namespace engine
