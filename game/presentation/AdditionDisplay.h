/*
 * Ties a crowd's unit-count event to a world-space label, holding the running pop-up in one
 * sequence so that a new gain can replace it.
 */
#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

namespace engine {
class WorldText;
}
namespace Kestrun::Scripts::Systems::Crowds {
class Crowd;
}

namespace Kestrun::Scripts::UI {

/// Pops up "+N" when units join a crowd, then rises and fades.
class AdditionDisplay : public engine::Component {
public:
    Systems::Crowds::Crowd* crowd = nullptr;
    engine::WorldText* text = nullptr;

    // Needs a count of at least 2 and a positive delta to show anything.
    void UpdateText(int value, int delta);
    engine::Sequence Animation() const { return tween; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // Overwritten with the label's own colour on creation; white remains only when no label is
    // set.
    engine::Color defaultColor = engine::Color::White();
    engine::Sequence tween;
};

} // namespace Kestrun::Scripts::UI
