#pragma once
#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::GraphicsSystem {

/// Extra settings a quality tier applies after its own (render-pipeline specifics). This program
/// defines no concrete kind; a tier's reference to one stays empty.
class GraphicsSettingsBase : public engine::SettingsAsset {
public:
    virtual void Apply() const = 0;
};

} // namespace Corvel::Scripts::Systems::GraphicsSystem
