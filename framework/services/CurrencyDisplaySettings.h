#pragma once
#include <string>

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// One row of the suffix table: numbers at or above `amount` are shown divided by it, followed by
/// `suffix` ("1.5K").
struct CurrencyDisplaySettings {
    const std::string& Suffix() const { return suffix; }
    float Amount() const { return amount; }

    std::string suffix;
    float amount = 0;
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
