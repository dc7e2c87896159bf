/*
 * Holds the tuning values crowds read through const getters; Read replaces the built-in defaults
 * with values from an asset.
 */
#pragma once
#include "engine/core/Template.h"
#include "engine/resources/SettingsAsset.h"

namespace Kestrun::Scripts::Systems::Crowds {

/// Tuning shared by every crowd: formation scale, unit template and death effect, limits, speeds.
class CrowdSettings : public engine::SettingsAsset {
public:
    float Radius() const { return radius; }
    const engine::Template* UnitTemplate() const { return unitTemplate; }
    const engine::Template* UnitDeathFx() const { return unitDeathFx; }
    int DefaultUnitCount() const { return defaultUnitCount; }
    int MaxUnitCount() const { return maxUnitCount; }
    float Speed() const { return speed; }
    float TurnSpeed() const { return turnSpeed; }
    float NoiseScale() const { return noiseScale; }
    float NoiseOffsetRadius() const { return noiseOffsetRadius; }

    void Read(engine::AssetReader& reader) override;

    // The numeric defaults already lie inside the ranges Read passes, for example 0.5 within 0.01
    // to 100.
    float radius = 0.5f;
    // Both templates are null until Read supplies them, and this class does not delete them.
    const engine::Template* unitTemplate = nullptr;
    const engine::Template* unitDeathFx = nullptr;
    int defaultUnitCount = 1;
    // Read gives this and defaultUnitCount separate ranges and does not compare the two.
    int maxUnitCount = 200;
    float speed = 1;
    float turnSpeed = 1;
    float noiseScale = 1;
    float noiseOffsetRadius = 1;
};

} // namespace Kestrun::Scripts::Systems::Crowds
