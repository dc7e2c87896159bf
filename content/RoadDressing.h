#pragma once

namespace engine {
class Transform;
} // namespace engine

/// What makes a road tile read as a place moving past: lane markings and kerb stripes on the road,
/// grass, trees and rocks beside it. Drawn only; nothing here collides or takes part in play.
namespace Kestrun::Content::RoadDressing {

/// Dresses a road tile `length` long (along +Z from the tile's origin) and `width` wide, its kerbs
/// `kerbWidth` wide just outside the road (none: 0, and no kerb stripes then). Tiles dressed one after another take
/// turns between a few roadside layouts.
void Dress(engine::Transform* tile, float length, float width, float kerbWidth);

} // namespace Kestrun::Content::RoadDressing
