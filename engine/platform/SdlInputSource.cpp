/*
 * Translates SDL events into calls on the input queue, giving positions in drawable pixels
 * measured from the bottom left. SetSizes supplies the scale and height that Feed's conversions
 * use, so it has to be called again when the window's size changes. The finger map lasts from a
 * finger's press to its lift, which keeps one number for the whole touch.
 */
#include "engine/platform/SdlInputSource.h"

#include <algorithm>
#include <set>

#include <SDL.h>

#include "engine/core/InputQueue.h"
#include "engine/platform/InputState.h"

namespace engine {

void SdlInputSource::SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    // Sizes are held to at least 1, so a window reported as zero cannot cause a division by zero.
    // A 540x960 window with 1080x1920 pixels gives a scale of 2.
    drawable_ = {std::max(1, drawablePixels.x), std::max(1, drawablePixels.y)};
    scale_ = {static_cast<float>(drawable_.x) / static_cast<float>(std::max(1, windowPoints.x)),
              static_cast<float>(drawable_.y) / static_cast<float>(std::max(1, windowPoints.y))};
    InputState::Current().SetScreenSize(drawable_);
}

// With that scale, y = 100 points becomes 1920 - 200 = 1720.
glm::vec2 SdlInputSource::MousePixels(int x, int y) const {
    return {static_cast<float>(x) * scale_.x, static_cast<float>(drawable_.y) - static_cast<float>(y) * scale_.y};
}

// A known finger keeps its number; an unknown one gets -1 unless `create` is set. If 0, 1 and 2
// are down and 1 lifts, the next finger becomes 1.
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
    // SDL gives finger positions as 0..1 of the window, so they need the drawable size but not the
    // points scale.
    auto fingerPixels = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(drawable_.x), (1.0f - y) * static_cast<float>(drawable_.y));
    };
    switch (event.type) {
    case SDL_KEYDOWN:
        // Key repeats are consumed without reaching the queue.
        if (!event.key.repeat) queue_.KeyDown(event.key.keysym.sym);
        return true;
    case SDL_KEYUP: queue_.KeyUp(event.key.keysym.sym); return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
        mouseDown_ = true;
        queue_.PointerDown(InputEvent::MousePointer, MousePixels(event.button.x, event.button.y));
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        queue_.PointerMove(InputEvent::MousePointer, MousePixels(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        // A release without a press seen here is ignored, so the queue gets no unmatched mouse up.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            return false;
        mouseDown_ = false;
        queue_.PointerUp(InputEvent::MousePointer, MousePixels(event.button.x, event.button.y));
        return true;
    case SDL_FINGERDOWN: {
        const auto& f = event.tfinger;
        queue_.PointerDown(FingerNumber(f.touchId, f.fingerId, true), fingerPixels(f.x, f.y));
        return true;
    }
    case SDL_FINGERMOTION: {
        const auto& f = event.tfinger;
        const int n = FingerNumber(f.touchId, f.fingerId, false);
        // Motion of a finger whose press was not seen is dropped, yet still counts as consumed.
        if (n >= 0) queue_.PointerMove(n, fingerPixels(f.x, f.y));
        return true;
    }
    case SDL_FINGERUP: {
        const auto& f = event.tfinger;
        const int n = FingerNumber(f.touchId, f.fingerId, false);
        if (n >= 0) queue_.PointerUp(n, fingerPixels(f.x, f.y));
        // Freed last, because the lookup above needs the entry.
        ReleaseFinger(f.touchId, f.fingerId);
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: queue_.Focus(true); return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: queue_.Focus(false); return true;
        default: return false;
        }
    default: return false;
    }
}

} // namespace engine
