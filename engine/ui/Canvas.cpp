/*
 * Flattens a tree of UI objects into a list of draw items and keeps the enabled canvases in
 * drawing order. BuildDrawList starts a recursive walk at the canvas's own object; each step lays
 * an element out inside its parent's placement, emits its graphics, then hands placement and mask
 * down to the children. A parent's items come before its children's, so children draw over it.
 * Items point at the sprite and text held by the components, so the list must be used before those
 * change or are destroyed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIGraphic.h"

namespace engine {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// The walk passes this by value, so a mask found in one subtree reaches its descendants but not
// its siblings.
struct MaskState {
    bool active = false;
    glm::vec2 center{0.0f};
    float radius = 0, softness = 0;
    bool inverted = false;
};

void Walk(const SceneObject& o, const RectPlacement* parent, MaskState mask, float scaleFactor,
          std::vector<UIDrawItem>& out) {
    if (!o.ActiveInHierarchy()) return;
    const auto* rect = o.GetComponent<RectTransform>();
    RectPlacement placement;
    // Stays null for an object without a RectTransform, whose children are then laid out as if
    // they had no parent rectangle.
    const RectPlacement* mine = nullptr;
    if (rect) {
        placement = RectPlacement::Of(*rect, parent);
        mine = &placement;
        for (auto& c : o.Components()) {
            const auto* g = ComponentCast<const UIGraphic>(c.get());
            if (!g || !g->Enabled()) continue;
            UIDrawItem item;
            item.rect = placement.WorldRect();
            item.color = g->color;
            item.scaleFactor = scaleFactor;
            item.hasMask = mask.active;
            item.maskCenter = mask.center;
            item.maskRadius = mask.radius;
            item.maskSoftness = mask.softness;
            item.maskInverted = mask.inverted;
            if (auto* image = ComponentCast<const UIImage>(c.get())) {
                item.kind = UIDrawItem::Kind::Quad;
                item.circle = image->shape == UIImage::Shape::Circle;
                const glm::vec2 s = placement.AccumulatedScale();
                // The smaller axis scale keeps corners circular: a radius of 20 under scale (2,
                // 0.5) becomes 10.
                item.cornerRadius = image->shape == UIImage::Shape::Rounded ? image->cornerRadius * std::min(s.x, s.y)
                                                                            : 0.0f;
                item.fillAmount = image->fillAmount;
                if (!image->sprite.empty()) item.sprite = &image->sprite;
            } else if (auto* text = ComponentCast<const UIText>(c.get())) {
                if (text->text.empty()) continue;
                item.kind = UIDrawItem::Kind::Text;
                item.text = &text->text;
                item.fontSize = text->fontSize * placement.AccumulatedScale().y;
                item.alignment = static_cast<int>(text->alignment);
                item.outline = text->outline;
            }
            if (item.color.a <= 0.0f) continue;
            out.push_back(item);
        }
        // Read after the object's own graphics are emitted, so a mask clips the descendants and
        // not the object that carries it.
        if (auto* m = o.GetComponent<UIMask>(); m && m->Enabled() && m->Circle(mask.center, mask.radius)) {
            mask.active = true;
            mask.softness = m->softness;
            mask.inverted = m->inverted;
        }
    }
    for (auto* child : o.GetTransform().Children()) Walk(child->Object(), mine, mask, scaleFactor, out);
}
} // namespace

float Canvas::ScaleFactor() const {
    const float sx = static_cast<float>(Screen::Width()) / referenceResolution.x;
    const float sy = static_cast<float>(Screen::Height()) / referenceResolution.y;
    // The smaller ratio lets the whole reference fit: 1080x1920 on a 1440x1920 screen gives
    // min(1.33, 1) = 1, and a canvas of 1440x1920 units. The floor keeps the divisions by this
    // factor finite when the screen size is 0.
    return std::max(1e-4f, std::min(sx, sy));
}

glm::vec2 Canvas::CanvasSize() const {
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

void Canvas::BuildDrawList(std::vector<UIDrawItem>& out) const {
    // The walk keeps pointers into this array, so it must outlive the call to Walk.
    RectPlacement ancestors[RectPlacement::kMaxAncestors];
    Walk(Owner(), RectPlacement::Ancestors(Owner(), ancestors), MaskState{}, ScaleFactor(), out);
}

const std::vector<Canvas*>& Canvas::Active() { return Registry(); }

void Canvas::OnEnabled() {
    auto& r = Registry();
    r.push_back(this);
    // The stable sort leaves canvases of equal order in the sequence they were enabled. Sorting
    // happens only here, so a sortOrder changed on an enabled canvas counts from the next time one
    // is enabled.
    std::stable_sort(r.begin(), r.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}

void Canvas::OnDisabled() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

} // namespace engine
