#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// The kinds of typed currency. The name of each is part of its save key.
enum class CurrencyType { Default = 0 };

/// "Default" for CurrencyType::Default.
inline std::string CurrencyTypeName(CurrencyType type) {
    switch (type) {
    case CurrencyType::Default: return "Default";
    }
    return std::to_string(static_cast<int>(type));
}

/// The type with this name, as written in settings assets.
inline std::optional<CurrencyType> ParseCurrencyType(std::string_view name) {
    if (name == "Default") return CurrencyType::Default;
    return std::nullopt;
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
