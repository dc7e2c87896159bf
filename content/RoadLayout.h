#pragma once

/// Dimensions of the road that no settings record gives. Lengths along the road come from the
/// level generation settings' tile length.
namespace Kestrun::Content::RoadLayout {
/// Full width of the road surface. The crowd's band (7 either side of the centre) lies inside
/// it with room for the smallest crowd's volume, so anything that spans the road spans the band.
inline constexpr float Width = 17.0f;
/// How far the road runs on behind the start, so the camera never looks into nothing.
inline constexpr float RunUp = 60.0f;
} // namespace Kestrun::Content::RoadLayout
