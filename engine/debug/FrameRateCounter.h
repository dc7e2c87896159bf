#pragma once
#include <array>

#include "engine/core/Component.h"

namespace engine {

/// The frame-rate counter overlay: measures unscaled frame times; DebugOverlaysUi draws it in the
/// mode it is in.
class FrameRateCounter : public Component {
public:
    /// Normal shows frames per second with the slowest frame; Compact only the number.
    enum class Mode { Normal, Compact, Disabled };
    static constexpr int Window = 120;

    /// The live counter (the last one enabled), or null.
    static FrameRateCounter* Instance();

    Mode CurrentMode() const { return mode_; }
    void SetMode(Mode mode) { mode_ = mode; }
    /// Average over the last Window frames (0 before the first).
    float FramesPerSecond() const;
    /// The slowest of the last Window frames, in frames per second.
    float SlowestFramesPerSecond() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    Mode mode_ = Mode::Disabled;
    std::array<float, Window> frames_{};
    int count_ = 0;
    int next_ = 0;
};

} // namespace engine
