/*
 * Sets up a hidden window and a renderer for drawing the game into a picture. Create makes the
 * window first, because the renderer needs its GL context, and Render is Draw followed by a
 * capture.
 */
#include "app/OffscreenView.h"

#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIPainter.h"
#include "engine/render/Window.h"

namespace kestrun_app {

std::unique_ptr<OffscreenView> OffscreenView::Create(int width, int height, bool gles, std::string* error) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.hidden = true;
    options.gles = gles;
    auto window = engine::Window::Create(options, error);
    if (!window) return nullptr;
    // Follows the kind of context the window reports, not the one asked for.
    auto renderer = engine::Renderer::Create(window->IsGles(), error);
    if (!renderer) return nullptr;
    std::unique_ptr<OffscreenView> view(new OffscreenView());
    view->window_ = std::move(window);
    view->renderer_ = std::move(renderer);
    view->width_ = width;
    view->height_ = height;
    // Makes code that reads the screen size see the picture's size.
    engine::Screen::SetSize(width, height);
    return view;
}

OffscreenView::~OffscreenView() {
    // The renderer goes first, while the window's context still exists.
    renderer_.reset();
    window_.reset();
}

void OffscreenView::Draw() {
    renderer_->RenderScene(width_, height_);
    engine::UIBatch batch;
    engine::UIPainter painter;
    renderer_->RenderUI(batch, painter.Paint(batch), width_, height_);
}

engine::Image OffscreenView::Render() {
    Draw();
    return renderer_->Capture(width_, height_);
}

} // namespace kestrun_app
