#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/UIGraphic.h"

namespace engine {
class RectTransform;
class SceneObject;
class Transform;
} // namespace engine

/// Helpers for authoring the canvas in code, in canvas units (portrait 1080 x 1920 reference).
namespace Kestrun::Content::UIBuild {

/// An element anchored at `anchor` (0..1 of the parent) with its pivot there too.
engine::RectTransform* Element(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position = {0, 0});
/// An element covering its parent.
engine::RectTransform* Stretched(const std::string& name, engine::Transform* parent);
engine::UIImage* Image(engine::RectTransform* rect, const engine::Color& color,
                       engine::UIImage::Shape shape = engine::UIImage::Shape::Rounded, float radius = 40.0f);
engine::UIText* Text(engine::RectTransform* rect, const std::string& text, float size, const engine::Color& color,
                     bool outline = true);
/// An entrance animation the enclosing screen replays when it opens and plays back when it closes.
engine::TweenAnimation* Entrance(engine::SceneObject& on, engine::TweenAnimation::AnimationType type, glm::vec3 from,
                                 float duration, float delay, engine::Ease ease, bool backDelay = false);

} // namespace Kestrun::Content::UIBuild
