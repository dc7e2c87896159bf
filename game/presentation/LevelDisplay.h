#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIGraphic.h"

namespace Kestrun::Scripts::UI::Elements {

/// Shows "Level " and the current level number, following the current-level counter.
class LevelDisplay : public engine::Component {
public:
    /// The label; the text component on this object when left empty.
    engine::Ref<engine::UIText> text;

    /// Rewrites the label from the counter; the argument (the counter's new value) is not needed.
    void RefreshText(std::int32_t value = 0);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kestrun::Scripts::UI::Elements
