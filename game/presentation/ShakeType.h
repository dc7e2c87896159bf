/*
 * Grades a camera shake in three steps, numbered by rising strength.
 */
#pragma once

namespace Kestrun::Scripts::Systems::ScreenShake {

enum class ShakeType { Weak = 0, Medium = 1, Strong = 2 };

} // namespace Kestrun::Scripts::Systems::ScreenShake
