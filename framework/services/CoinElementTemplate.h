#pragma once

namespace engine {
class Template;
}

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// The framework's flying coin: a small round UI image with the sprite "coin". Currency assets
/// name it by its path in "elementTemplate".
class CoinElementTemplate {
public:
    static constexpr const char* Path = "Game Currency System/Coin Element";
    static constexpr float Size = 72.0f;

    /// Registers the template at Path (once) and returns it.
    static const engine::Template* Register();
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
