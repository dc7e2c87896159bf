#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace engine {

class Material;

/// Scene-wide look the game sets and the renderer reads: light, ambient, fog and shadows.
struct RenderSettings {
    /// Direction the light travels when no DirectionalLight is active (normalised when used).
    glm::vec3 lightDirection{-0.35f, -0.85f, 0.4f};
    Color lightColor{1.0f, 0.97f, 0.92f, 1};
    float lightIntensity = 0.5f;
    /// Soft two-tone ambient: from above and from below.
    Color ambientSky{0.6f, 0.63f, 0.7f, 1};
    Color ambientGround{0.36f, 0.34f, 0.38f, 1};

    /// Vertical fog: geometry fades into the fog colour from `fogTop` down to `fogBottom`
    /// (world heights), and with distance from `fogStart` to `fogEnd`, so the road's edge and
    /// its far end melt into the sky.
    bool fogEnabled = true;
    Color fogColor{0.47f, 0.72f, 0.93f, 1};
    float fogTop = 0.0f;
    float fogBottom = -12.0f;
    float fogStart = 90.0f;
    float fogEnd = 220.0f;
    /// Round ground shadows (see MeshRenderer::shadowRadius): their colour at the middle, alpha
    /// being their strength; how far above the caster's feet they lie (clear of the ground); how
    /// far they shift the way the light falls, in radii per unit of the light's slope.
    Color shadowColor{0.1f, 0.1f, 0.2f, 0.4f};
    float shadowLift = 0.03f;
    float shadowShift = 0.5f;
    /// Casters farther from the camera than this cast none (their shadows fade out over the last
    /// fifth of it); a far shadow is a few pixels under a figure a few pixels tall.
    float shadowDistance = 35.0f;

    /// When set and holding "_VerticalFogColor", that colour is the fog colour.
    Material* environmentMaterial = nullptr;

    /// The fog colour after the environment material is consulted.
    Color ResolvedFogColor() const;

    /// The settings in force; Statics::ResetAll brings them back to these defaults.
    static RenderSettings& Active();
};

} // namespace engine
