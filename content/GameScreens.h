#pragma once

namespace engine {
class SceneObject;
}
namespace Kestrun::Scripts::Systems::Gameplay {
class GameController;
}
namespace Kestrun::Scripts::UI::Gameplay {
class DragInput;
class UIGameplayManager;
} // namespace Kestrun::Scripts::UI::Gameplay

namespace Kestrun::Content {

/// Builds the game's canvas: the drag surface, the coin counter with its flying coins, and the
/// menu, gameplay, win, lose and transition screens, wired to a gameplay UI flow.
Scripts::UI::Gameplay::UIGameplayManager* BuildGameScreens(engine::SceneObject& canvasRoot,
                                                           Scripts::Systems::Gameplay::GameController* game,
                                                           Scripts::UI::Gameplay::DragInput*& dragSurface);

} // namespace Kestrun::Content
