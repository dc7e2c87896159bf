#pragma once
#include "engine/core/Component.h"

namespace engine {
class WorldText;
}
namespace Kestrun::Scripts::Systems::Crowds {
class CrowdBase;
}

namespace Kestrun::Scripts::UI {

/// A count label for a crowd's units or the giant's hit points, hidden at 0.
class UIDisplayPower : public engine::Component {
public:
    Systems::Crowds::CrowdBase* crowd = nullptr;
    engine::WorldText* text = nullptr;
    /// The label's backing plate, tinted with the crowd's indicator colour.
    engine::WorldText* back = nullptr;

    void UpdateText(int value, int delta);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kestrun::Scripts::UI
