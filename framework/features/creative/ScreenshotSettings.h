#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::CreativeSystem {

/// Screenshot capture settings ("Creative System/Screenshots Settings"); nothing reads them yet.
class ScreenshotSettings : public engine::SettingsAsset {
public:
    glm::ivec2 Resolution() const { return resolution; }
    const std::string& ScreenshotKey() const { return screenshotKey; }
    void Read(engine::AssetReader& reader) override;

    glm::ivec2 resolution{1080, 1920};
    std::string screenshotKey;
};

} // namespace Corvel::Scripts::Systems::CreativeSystem
