#pragma once

namespace engine {

class Mesh;

/// The engine's shared solids, built on first use and kept for the process. Sizes are those
/// of one world unit unless stated; +Z is the front, +Y up.
namespace Meshes {

/// Cube of side 1, centred.
Mesh* Box();
/// Square of side 1 in the XZ plane, facing up.
Mesh* Plane();
/// Sphere of radius 0.5, centred.
Mesh* Sphere();
/// Capsule of radius 0.5 and height 2, centred.
Mesh* Capsule();
/// Cylinder of radius 0.5 and height 1, centred.
Mesh* Cylinder();
/// Cone of radius 0.5 and height 1, centred, apex up.
Mesh* Cone();
/// Disc of radius 0.5 in the XZ plane, facing up (ground circles).
Mesh* Disc();

} // namespace Meshes
} // namespace engine
