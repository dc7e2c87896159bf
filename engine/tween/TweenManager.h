#pragma once

namespace engine {

/// Runs every live tween and delayed call once per frame (placeholder until the tween library lands).
class TweenManager {
public:
    void Update(float deltaTime, float unscaledDeltaTime);
    void Clear();
};

} // namespace engine
