#pragma once

namespace engine {

/// The size of the screen (window drawable) in pixels, as the platform reports it.
/// Headless runs keep the portrait default.
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

} // namespace engine
