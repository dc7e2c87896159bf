/*
 * Starts the chest's opening by setting one animator flag; without an animator, Open does nothing.
 */
#include "game/level/Chest.h"

#include "engine/anim/Animator.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

const int Chest::IsOpen = engine::Animator::StringToHash("IsOpen");

void Chest::Open() {
    if (anim) anim->SetBool(IsOpen, true);
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
