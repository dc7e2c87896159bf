#pragma once

namespace engine {

/// How one group of a figure's tagged limbs (see LimbKind) turns about its joint over the cycle:
/// `rest` + `amplitude` * sin(`frequency` * phase + `shift`) radians, the amplitude scaled by the
/// stride when `withStride`. Positive angles swing the limb's far end backward.
struct LimbSwing {
    float rest = 0;
    float amplitude = 0;
    float frequency = 1;
    float shift = 0;
    bool withStride = false;
    bool operator==(const LimbSwing&) const = default;
};

/// A figure animation the game authors (running, attacking, dancing...) and the renderer plays
/// from a MeshRenderer's phase and speed, in the vertex shader. The stride is the renderer's speed
/// held to [0, `maxStride`].
struct FigurePose {
    /// The legs of swing +1; those of swing -1 turn the opposite way.
    LimbSwing legs;
    /// The arm of swing +1, then the arm of swing -1.
    LimbSwing arms[2];
    /// Height the body rises at full stride, twice a cycle (|cos(phase)|).
    float bob = 0;
    /// Forward tilt of the whole figure about its feet at full stride, radians.
    float lean = 0;
    float maxStride = 1.5f;
    bool operator==(const FigurePose&) const = default;
};

} // namespace engine
