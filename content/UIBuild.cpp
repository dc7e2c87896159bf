/*
 * Creates canvas elements as scene objects with a RectTransform, then decorates them. Element and
 * Stretched make the object and hand back its rect; Image and Text take such a rect and add a
 * graphic to the object that owns it, so calls nest with the rect made first. Entrance works on a
 * scene object instead and adds a tween to it.
 */
#include "content/UIBuild.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Kestrun::Content::UIBuild {

engine::RectTransform* Element(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->Anchor(anchor, size, position);
    return rect;
}

engine::RectTransform* Stretched(const std::string& name, engine::Transform* parent) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->Stretch();
    return rect;
}

engine::UIImage* Image(engine::RectTransform* rect, const engine::Color& color, engine::UIImage::Shape shape,
                       float radius) {
    auto* image = rect->Owner().AddComponent<engine::UIImage>();
    image->color = color;
    image->shape = shape;
    image->cornerRadius = radius;
    return image;
}

engine::UIText* Text(engine::RectTransform* rect, const std::string& text, float size, const engine::Color& color,
                     bool outline) {
    auto* label = rect->Owner().AddComponent<engine::UIText>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->outline = outline;
    return label;
}

engine::TweenAnimation* Entrance(engine::SceneObject& on, engine::TweenAnimation::AnimationType type, glm::vec3 from,
                                 float duration, float delay, engine::Ease ease, bool backDelay) {
    auto* a = on.AddComponent<engine::TweenAnimation>();
    a->animationType = type;
    // With isFrom set, the end fields hold the state the tween starts from. The x component also
    // goes into endFloat, so a single-number animation takes its start from x: {0, 1, 1} gives
    // endFloat 0.
    a->endValue = from;
    a->endFloat = from.x;
    a->isFrom = true;
    a->duration = duration;
    a->delay = delay;
    a->ease = ease;
    a->ignoreTimeScale = true;
    a->usedByScreen = true;
    a->backDelay = backDelay;
    return a;
}

} // namespace Kestrun::Content::UIBuild
