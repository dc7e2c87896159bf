/*
 * Path constants shared by the code that registers templates and the code that looks them up, so
 * both use one spelling.
 */
#pragma once

/// Resource paths of the authored templates.
namespace Kestrun::Content::Templates {
inline constexpr const char* Unit = "Crowds/Unit";
inline constexpr const char* UnitDeathFx = "Effects/Unit Death";
inline constexpr const char* StartTile = "Tiles/Start";
inline constexpr const char* WallTile = "Tiles/Wall";
inline constexpr const char* CrowdTile = "Tiles/Crowd";
inline constexpr const char* FinishTile = "Tiles/Finish";
// The finish tile's builder looks up both shattered templates, which RegisterTileTemplates
// registers ahead of it.
inline constexpr const char* ShatteredShield = "Giant/Shattered Shield";
inline constexpr const char* ShatteredGiant = "Giant/Shattered Giant";
} // namespace Kestrun::Content::Templates

namespace Kestrun::Content {
void RegisterCrowdTemplates();
void RegisterTileTemplates();
} // namespace Kestrun::Content
