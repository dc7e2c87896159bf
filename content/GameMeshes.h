#pragma once

namespace engine {
class Mesh;
} // namespace engine

/// The game's own meshes, registered by name in the engine's mesh library and built on first use.
/// Sizes are world units; +Z is the front, +Y up.
namespace Kestrun::Content::GameMeshes {

inline constexpr const char* CharacterName = "Kestrun/Character";
inline constexpr const char* GatePanelName = "Kestrun/Gate Panel";
inline constexpr const char* ChestName = "Kestrun/Chest";
inline constexpr const char* ChestLidName = "Kestrun/Chest Lid";
inline constexpr const char* GiantName = "Kestrun/Giant";
inline constexpr const char* ShieldName = "Kestrun/Shield";
inline constexpr const char* CoinName = "Kestrun/Coin";

/// Registers every mesh below with the library; once per process, later calls do nothing.
void Register();

/// The crowd unit, about 1.5 tall, standing on y = 0 and facing +Z: body, head, two legs and two
/// arms tagged for the running cycle. Kept to 76 triangles; beyond 30 units from the camera 52
/// (its Lod), and beyond 60 of those a flat 14-triangle cut-out turned to the camera (the far
/// ranks); it is drawn thousands of times.
engine::Mesh* Character();
/// A gate's rounded panel, 6.5 wide and 3.2 tall, bottom at y = 0.2, thin along Z.
engine::Mesh* GatePanel();
/// The reward chest's body, 1.4 wide, standing on y = 0, its lock at the front (+Z) and its gold
/// heaped on top under the lid. Coloured by its vertices (wood and gold); draw it with a white colour.
engine::Mesh* Chest();
/// The chest's lid with its hinge at the local origin: place it at (0, 0.8, -0.45) on the chest and
/// turn it about X (negative angles open it).
engine::Mesh* ChestLid();
/// The giant, about 3.6 tall, standing on y = 0 and facing +Z, with limbs tagged like the unit's.
engine::Mesh* Giant();
/// The giant's shield, a rounded plate 2.2 wide and 2.6 tall centred on the origin, facing +Z;
/// metal coloured by its vertices.
engine::Mesh* Shield();
/// A coin 1 across and thin, centred, lying flat; tinted by its draw colour (particles).
engine::Mesh* Coin();

} // namespace Kestrun::Content::GameMeshes
