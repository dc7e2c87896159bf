#pragma once
#include <functional>

namespace engine {

/// What the window mode asks of the system it runs on, implemented once per platform: natively
/// (native/) and in a browser page (web/). The game's code is the same on both.
class AppHost {
public:
    /// Calls `frame` once per displayed frame until it returns false, then `finish`. Natively a
    /// plain loop that returns when the frames end; in a browser the page's animation frames drive
    /// it (paced to the display, stopped in a hidden tab) and Run returns at once, so whatever the
    /// frames use must be owned by the functions.
    static void Run(std::function<bool()> frame, std::function<void()> finish);
    /// Installs the platform device of this system.
    static void InstallDevice();
    /// Only OpenGL ES 3 is there (a browser's WebGL 2).
    static bool GlesOnly();
    /// Whether a sound device can be opened at all (natively: a sound card).
    static bool HasSoundDevice();
    /// Whether the display paces the frames (a browser's animation frames), so the window never
    /// waits for a frame to be due nor for events itself.
    static bool PacedByDisplay();
    /// Whether the application may close itself (Esc); a page in a browser stays open.
    static bool CanClose();
    /// Seconds since the program started: natively since the process started (from the kernel),
    /// in a browser since the page began loading.
    static double SecondsSinceStart();
};

} // namespace engine
