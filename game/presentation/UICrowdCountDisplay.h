#pragma once
#include <glm/vec3.hpp>

#include "game/presentation/UIDisplayPower.h"

namespace Kestrun::Scripts::UI {

/// A count label that hovers above the crowd's centre of mass.
class UICrowdCountDisplay : public UIDisplayPower {
public:
    glm::vec3 offset{0.0f, 5.0f, 0.0f};

protected:
    void OnEnabled() override;
    void OnFrame() override;
};

} // namespace Kestrun::Scripts::UI
