/*
 * Shared colour constants, as red, green, blue and alpha from 0 to 1, for the road, gates, giant
 * and finish line.
 */
#pragma once
#include "engine/core/Color.h"

/// The game's colours, chosen together so every element reads at a glance.
namespace Kestrun::Content::Palette {
inline constexpr engine::Color Road{0.86f, 0.84f, 0.80f, 1};
inline constexpr engine::Color RoadEdge{0.55f, 0.58f, 0.66f, 1};
inline constexpr engine::Color Grass{0.45f, 0.78f, 0.52f, 1};
// Both gate colours have an alpha of 0.55, for a panel drawn transparent; the other colours are
// opaque.
inline constexpr engine::Color Addition{0.22f, 0.62f, 1.0f, 0.55f};
inline constexpr engine::Color Multiply{0.30f, 0.86f, 0.42f, 0.55f};
inline constexpr engine::Color GatePost{0.95f, 0.95f, 0.98f, 1};
// The finish line's checks alternate these two: an odd column plus row is dark.
inline constexpr engine::Color FinishLight{1.0f, 1.0f, 1.0f, 1};
inline constexpr engine::Color FinishDark{0.12f, 0.12f, 0.14f, 1};
inline constexpr engine::Color Giant{0.55f, 0.35f, 0.85f, 1};
inline constexpr engine::Color Shield{0.75f, 0.78f, 0.85f, 1};
inline constexpr engine::Color Spark{1.0f, 0.85f, 0.35f, 1};
inline constexpr engine::Color Label{1.0f, 1.0f, 1.0f, 1};
} // namespace Kestrun::Content::Palette
