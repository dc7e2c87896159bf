#pragma once

namespace Kestrun::Content {

/// Resource paths of the fade overlay's canvas and of the three fade styles.
struct FadeTemplates {
    static constexpr const char* Canvas = "Game Fade System/Game Fade UI";
    static constexpr const char* AlphaFade = "Game Fade System/Alpha Fade";
    static constexpr const char* CircleFade = "Game Fade System/Circle Fade";
    static constexpr const char* DiagonalFade = "Game Fade System/Diagonal Fade";
};

/// Registers the fade canvas and the style templates (idempotent). Must run before the fade
/// service's launch set-up, which copies the canvas.
void RegisterFadeTemplates();

} // namespace Kestrun::Content
