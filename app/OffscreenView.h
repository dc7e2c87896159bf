#pragma once
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {
class Renderer;
class Window;
} // namespace engine

namespace kestrun_app {

/// Renders the running game into an offscreen framebuffer: the scene, then the canvases.
class OffscreenView {
public:
    /// nullptr (and `error`) when no GL context can be made.
    static std::unique_ptr<OffscreenView> Create(int width, int height, bool gles, std::string* error);
    ~OffscreenView();

    /// Draws the scene, then the canvases, and reads the frame back.
    engine::Image Render();
    /// Draws the frame without reading it back (frame timing).
    void Draw();
    engine::Renderer& GetRenderer() { return *renderer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    OffscreenView() = default;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    int width_ = 0, height_ = 0;
};

} // namespace kestrun_app
