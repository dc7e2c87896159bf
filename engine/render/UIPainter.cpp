/*
 * Converts the canvases' draw items to pixels and records them in a UI batch. Each canvas fills
 * the shared item list in turn, and each item becomes one text, masked rectangle, circle, rounded
 * or plain rectangle. Items are recorded in list order, so later ones cover earlier ones.
 */
#include "engine/render/UIPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/UIBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawItem.h"

namespace engine {
namespace {
// Flips y from up to down, so the rectangle's upper edge, min.y + size.y, becomes its origin. On a
// screen 600 high at scale 2, min.y 10 and height 20 give y = 600 - 60 = 540 and height 40.
UIRect ToPixels(const Rect& r, float scale, float screenHeight) {
    return {r.min.x * scale, screenHeight - (r.min.y + r.size.y) * scale, r.size.x * scale, r.size.y * scale};
}

} // namespace

glm::vec2 UIPainter::Paint(UIBatch& batch) {
    const float screenW = static_cast<float>(Screen::Width());
    const float screenH = static_cast<float>(Screen::Height());
    for (Canvas* canvas : Canvas::Active()) {
        items_.clear();
        canvas->BuildDrawList(items_);
        for (const UIDrawItem& item : items_) {
            const float scale = item.scaleFactor;
            const Color color = item.color;
            UIRect r = ToPixels(item.rect, scale, screenH);
            if (item.kind == UIDrawItem::Kind::Text) {
                const float size = item.fontSize * scale;
                const glm::vec2 extent = batch.MeasureText(*item.text, size);
                // DrawText takes an anchor, not a box: the left edge for 0, the right edge for 2
                // and the centre for any other value.
                const float x = item.alignment == 0 ? r.x : item.alignment == 2 ? r.x + r.width : r.x + r.width * 0.5f;
                // Centres the whole block; text taller than the rectangle sticks out equally above
                // and below.
                const float y = r.y + (r.height - extent.y) * 0.5f;
                const auto align = item.alignment == 0   ? TextAlignment::Left
                                   : item.alignment == 2 ? TextAlignment::Right
                                                         : TextAlignment::Center;
                batch.DrawText(*item.text, {x, y}, size, color, align,
                               item.outline ? Color(0.08f, 0.1f, 0.18f, 0.85f * color.a) : Color::Clear());
                continue;
            }
            // The left edge stays put, so a bar 200 wide at 0.25 shrinks to 50. A negative amount
            // gives zero width and the item is skipped.
            if (item.fillAmount < 1.0f) r.width *= std::max(0.0f, item.fillAmount);
            if (r.width <= 0 || r.height <= 0) continue;
            // The mask comes first, so a masked item ignores its circle flag and corner radius.
            if (item.hasMask) {
                // Inside the mask shows; an inverted mask shows only outside (a reveal).
                const glm::vec2 c{item.maskCenter.x * scale, screenH - item.maskCenter.y * scale};
                batch.FillRectMaskedByCircle(r, color, c, item.maskRadius * scale, item.maskSoftness * scale,
                                             !item.maskInverted);
            } else if (item.circle)
                batch.FillCircle(r.Center(), std::min(r.width, r.height) * 0.5f, color);
            else if (item.cornerRadius > 0)
                batch.FillRoundedRect(r, item.cornerRadius * scale, color);
            else
                batch.FillRect(r, color);
        }
    }
    // The batch is already in pixels, so this is the extent its units span, returned even when
    // nothing was drawn.
    return {screenW, screenH};
}

} // namespace engine
