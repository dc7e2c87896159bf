#include "engine/platform/SdlInputSource.h"

#include <set>

#include <SDL.h>

#include "engine/platform/InputState.h"

namespace engine {

int SdlInputSource::FingerNumber(std::int64_t touchId, std::int64_t fingerId, bool create) {
    const auto key = std::make_pair(touchId, fingerId);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    std::set<int> taken;
    for (const auto& [k, n] : fingers_) taken.insert(n);
    int number = 0;
    while (taken.count(number)) ++number;
    fingers_[key] = number;
    return number;
}

void SdlInputSource::ReleaseFinger(std::int64_t touchId, std::int64_t fingerId) { fingers_.erase({touchId, fingerId}); }

bool SdlInputSource::Feed(const SDL_Event& event) {
    const glm::ivec2 screen = state_.ScreenSize();
    auto pixels = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(screen.x), (1.0f - y) * static_cast<float>(screen.y));
    };
    switch (event.type) {
    case SDL_KEYDOWN:
        if (!event.key.repeat) state_.FeedKeyDown(event.key.keysym.sym);
        return true;
    case SDL_KEYUP:
        state_.FeedKeyUp(event.key.keysym.sym);
        return true;
    case SDL_FINGERDOWN: {
        const auto& f = event.tfinger;
        state_.FeedFingerDown(FingerNumber(f.touchId, f.fingerId, true), pixels(f.x, f.y));
        return true;
    }
    case SDL_FINGERMOTION: {
        const auto& f = event.tfinger;
        const int n = FingerNumber(f.touchId, f.fingerId, false);
        if (n >= 0) state_.FeedFingerMove(n, pixels(f.x, f.y));
        return true;
    }
    case SDL_FINGERUP: {
        const auto& f = event.tfinger;
        const int n = FingerNumber(f.touchId, f.fingerId, false);
        if (n >= 0) state_.FeedFingerUp(n, pixels(f.x, f.y));
        ReleaseFinger(f.touchId, f.fingerId);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            state_.SetScreenSize({event.window.data1, event.window.data2});
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace engine
