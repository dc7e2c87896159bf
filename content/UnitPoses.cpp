#include "content/UnitPoses.h"

namespace Kestrun::Content::UnitPoses {

// A sprint: long strides, elbows pumping a little ahead of the body, a bounce and a lean into it.
const engine::FigurePose Run = {
    .legs = {.amplitude = 1.0f, .withStride = true},
    .arms = {{.rest = -0.25f, .amplitude = 1.1f, .withStride = true},
             {.rest = -0.25f, .amplitude = -1.1f, .withStride = true}},
    .bob = 0.12f,
    .lean = 0.16f,
};

const engine::FigurePose Attack = {
    .legs = {.amplitude = 0.7f},
    .arms = {{.rest = -1.35f, .amplitude = 0.5f, .frequency = 2.0f, .shift = 1.5f},
             {.rest = -1.35f, .amplitude = 0.5f, .frequency = 2.0f, .shift = -1.5f}},
    .bob = 0.07f,
};

const engine::FigurePose Dance = {
    .legs = {.amplitude = 0.25f},
    .arms = {{.rest = -2.7f, .amplitude = 0.4f}, {.rest = -2.7f, .amplitude = -0.4f}},
    .bob = 0.07f,
};

} // namespace Kestrun::Content::UnitPoses
