#pragma once
#include <memory>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

namespace engine {

enum class RuntimePlatform { Desktop, Android };

/// Device and application settings: what the program may ask of the device it runs on. The
/// settings are kept here (the renderer and the application loop read them); the device-specific
/// parts are virtual. Implementations: DesktopPlatformDevice (window mode) and
/// HeadlessPlatformDevice (headless runs and tests; it records what it was asked).
class PlatformDevice {
public:
    /// Sleep timeout meaning the screen never dims or sleeps.
    static constexpr int NeverSleep = -1;

    virtual ~PlatformDevice() = default;

    /// The process's device; a HeadlessPlatformDevice until another is installed.
    static PlatformDevice& Current();
    static void SetCurrent(std::unique_ptr<PlatformDevice> device);
    template <class T, class... A>
    static T& Install(A&&... args) {
        auto device = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *device;
        SetCurrent(std::move(device));
        return ref;
    }

    virtual RuntimePlatform Platform() const = 0;
    /// System memory in megabytes (0 when unknown).
    virtual int SystemMemorySize() const = 0;
    /// The screen's current size in pixels.
    virtual glm::ivec2 CurrentResolution() const = 0;
    virtual void SetResolution(int width, int height, bool fullScreen) = 0;
    /// Opens an address with the platform's link opener. Callers check what they open.
    virtual void OpenURL(const std::string& url) = 0;
    /// Asks the application to end after this frame.
    virtual void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    virtual void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int TargetFrameRate() const { return targetFrameRate_; }
    virtual void SetQualityLevel(int level, bool applyExpensiveChanges) {
        qualityLevel_ = level;
        (void)applyExpensiveChanges;
    }
    int QualityLevel() const { return qualityLevel_; }
    virtual void SetVSyncCount(int count) { vSyncCount_ = count; }
    int VSyncCount() const { return vSyncCount_; }
    virtual void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
    int SleepTimeout() const { return sleepTimeout_; }

private:
    bool quitRequested_ = false;
    int targetFrameRate_ = -1; // the platform's default
    int qualityLevel_ = 0;
    int vSyncCount_ = 1;
    int sleepTimeout_ = 0;
};

} // namespace engine
