#pragma once

namespace Corvel::Scripts::Systems::FadeGameSystem {

/// Which way a fade goes.
enum class FadeType {
    FadeIn = 0,  // cover the screen
    FadeOut = 1, // uncover it
};

} // namespace Corvel::Scripts::Systems::FadeGameSystem
