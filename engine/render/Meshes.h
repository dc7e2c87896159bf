#pragma once

namespace engine {

class Mesh;

/// The shared procedural meshes, built on first use and kept for the process. Sizes are those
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
/// The crowd unit, about 1.5 tall, standing on y = 0 and facing +Z: body, head, two legs and two
/// arms tagged for the running cycle. Kept to 76 triangles, and 52 beyond 30 units from the
/// camera (its Lod); it is drawn thousands of times.
Mesh* Character();
/// A gate's rounded panel, 6.5 wide and 3.2 tall, bottom at y = 0.2, thin along Z.
Mesh* GatePanel();
/// The reward chest's body, 1.4 wide, standing on y = 0, its lock at the front (+Z). Coloured by
/// its vertices (wood and gold); draw it with a white colour.
Mesh* Chest();
/// The chest's lid with its hinge at the local origin: place it at (0, 0.8, -0.45) on the chest and
/// turn it about X (negative angles open it).
Mesh* ChestLid();
/// The giant, about 3.6 tall, standing on y = 0 and facing +Z, with limbs tagged like the unit's.
Mesh* Giant();
/// The giant's shield, a rounded plate 2.2 wide and 2.6 tall centred on the origin, facing +Z;
/// metal coloured by its vertices.
Mesh* Shield();

} // namespace Meshes
} // namespace engine
