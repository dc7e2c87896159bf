#pragma once
#include <glm/vec2.hpp>

namespace engine {

/// Something placed by an anchored position that tweens can move (UI rectangles implement it).
/// When the implementer is also an engine::Object, its tweens die with it.
class AnchoredPositionTarget {
public:
    virtual glm::vec2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(glm::vec2 position) = 0;

protected:
    ~AnchoredPositionTarget() = default;
};

} // namespace engine
