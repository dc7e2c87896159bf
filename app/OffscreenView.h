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

    engine::Image Render();
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    OffscreenView() = default;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    int width_ = 0, height_ = 0;
};

} // namespace kestrun_app
