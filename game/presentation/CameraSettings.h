#pragma once
#include "engine/resources/SettingsAsset.h"

namespace Kestrun::Scripts::Systems::Gameplay {

/// Where the camera rides and how it looks: high behind the crowd, looking down the road, so the
/// crowd sits low on a tall screen with little road behind it, a crowd of 50 at either edge of
/// its band stays whole, the next gates show well below the top bar seconds ahead, and the road
/// runs on into the distance.
class CameraSettings : public engine::SettingsAsset {
public:
    void Read(engine::AssetReader& reader) override;
    bool AppliesAtOnce() const override { return true; }

    /// Above the crowd and behind it, in world units.
    float height = 41.0f;
    float distance = 21.0f;
    /// Downward tilt, in degrees.
    float pitch = 43.0f;
    /// Vertical field of view, in degrees.
    float fieldOfView = 55.0f;
    /// How far from the camera figures still cast their round shadows: past the player's crowd
    /// (some 46 away) and the crowds coming up ahead.
    float shadowDistance = 80.0f;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
