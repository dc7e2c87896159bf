#pragma once
#include <glm/vec3.hpp>

namespace Corvel::Scripts::Systems::GameCurrencySystem {

class CurrencySettings;

/// An animated add offered to the display layer. The handler that takes it on sets `delivered`
/// and from then on owns crediting `amount`; handlers after it leave a delivered add alone. An
/// add that nobody delivers is credited at once, so no amount is lost for want of a display.
struct CurrencyIncrement {
    glm::vec3 fromPoint{0.0f};
    CurrencySettings* currency = nullptr;
    float amount = 0;
    bool delivered = false;
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
