#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Image.h"

namespace engine {

class UIBatch;

/// What the last RenderScene drew.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
    /// Particles drawn (also counted in `instances`).
    int particles = 0;
    int shadows = 0;
    int texts = 0;
    /// Far figures drawn as pictures (also counted in `instances`), and pictures baked for them.
    int impostors = 0;
    int impostorsBaked = 0;
    std::size_t triangles = 0;
};

/// Draws the scene as the main camera sees it: every visible MeshRenderer and every live particle,
/// grouped by mesh and material into one instanced draw each, lit by one directional light with a
/// soft ambient and faded into the vertical fog; the round shadows under what casts one; then
/// world text; then a UI batch on top. Reads the scene, never
/// writes it. Needs the window's GL context current while it lives.
class Renderer {
public:
    /// Compiles the shaders for the current context (GL 3.3 core or GLES 3.0); nullptr with the
    /// compiler's message in `error` when that fails. With `firstFrameOnly`, only what a frame
    /// cannot be drawn without: the cheaper build of the scene shader (flat fog per facet, where
    /// that looks the same) waits for CompileRest, and until then fog is worked out per pixel.
    static std::unique_ptr<Renderer> Create(bool gles, std::string* error = nullptr, bool firstFrameOnly = false);
    /// Compiles what Create left for later (nothing when it left nothing); false with the
    /// compiler's message in `error` when that fails, and the renderer goes on without it.
    bool CompileRest(std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Clears to the camera's background colour and draws the scene into a `width` x `height`
    /// pixel framebuffer. Without a camera it only clears, to the fog colour.
    void RenderScene(int width, int height);
    /// Draws a UI batch over the frame; `uiSize` is the extent of the batch's units, mapped onto
    /// the whole `width` x `height` pixel framebuffer.
    void RenderUI(const UIBatch& batch, const glm::vec2& uiSize, int width, int height);
    /// Reads back the frame drawn so far (before the swap).
    Image Capture(int width, int height) const;

    const RenderStats& Stats() const;
    bool IsGles() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
