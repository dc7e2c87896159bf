#pragma once
#include <memory>

namespace engine {

namespace detail {
class TweenCore;
}

/// Runs every live tween and delayed call once per frame; owned by the Engine.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances scaled tweens by `deltaTime` and unscaled ones by `unscaledDeltaTime`.
    void Update(float deltaTime, float unscaledDeltaTime);
    /// Drops every tween without callbacks (end of the engine).
    void Clear();

    detail::TweenCore& Core() { return *core_; }

private:
    std::unique_ptr<detail::TweenCore> core_;
};

} // namespace engine
