#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/crowds/ColorSettings.h"

namespace Kestrun::Scripts::Systems::Crowds {

/// Anything that shows a unit count: a crowd of units, or the giant's hit points.
class CrowdBase : public engine::Component {
public:
    CrowdBase() {
        // Its displays come and go with the tile during play (and some leave while it is raised).
        OnUnitCountChange.Reserve(kCountHandlers);
        OnUnitCountChange.Add([](int, int) {});
    }
    static constexpr std::size_t kCountHandlers = 8;

    /// Raised with (count after the change, signed change).
    engine::Event<int, int> OnUnitCountChange;
    std::shared_ptr<const CrowdColorsSettings> colorSettings = std::make_shared<CrowdColorsSettings>();

    virtual int UnitCount() const = 0;
    virtual void SetUnitCount(int value) = 0;
    virtual glm::vec3 CrowdCenter() const = 0;
    virtual void SetCrowdCenter(const glm::vec3& value) = 0;

    engine::Color UIColor() const { return colorSettings->uiColor; }
};

} // namespace Kestrun::Scripts::Systems::Crowds
