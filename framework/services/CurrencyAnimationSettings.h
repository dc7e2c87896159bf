#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// Timings and curves of the flying currency elements.
class CurrencyAnimationSettings : public engine::SettingsAsset {
public:
    /// The shipped settings.
    static constexpr const char* DefaultPath = "Game Currency System/Currency Animation Settings";

    /// Radius of each flight's random bend, as a fraction of the screen width.
    float OffsetRadius() const { return offsetRadius; }
    float ScaleMultiplier() const { return scaleMultiplier; }
    /// Flight time of one element, in seconds.
    float AnimationDuration() const { return animationDuration; }
    /// Time over which all elements of one add are released, in seconds.
    float SpawnTime() const { return spawnTime; }
    /// Progress along the flight path over normalised time 0..1.
    const engine::AnimationCurve& AnimationEase() const { return animationEase; }
    /// Element scale over normalised time 0..1.
    const engine::AnimationCurve& ScaleEase() const { return scaleEase; }

    void Read(engine::AssetReader& reader) override;

    float offsetRadius = 1;
    float scaleMultiplier = 1;
    float animationDuration = 2;
    float spawnTime = 0.2f;
    engine::AnimationCurve animationEase = engine::AnimationCurve::Linear();
    engine::AnimationCurve scaleEase = engine::AnimationCurve::Constant(1);
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
