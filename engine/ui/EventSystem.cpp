/*
 * Turns a frame's raw pointer events into enter, exit, down, drag and up calls on UI components.
 * Deliver merges the moves of each pointer and holds them back until that pointer presses or
 * lifts, or the events run out. A target is found by searching the canvases from the top down,
 * taking the top-most graphic hit and climbing to the nearest object with a handler. State kept
 * per pointer between frames links a press to its later drags and release, and an enter to its
 * exit.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"

namespace engine {
namespace {
// Made the first time an id is seen and kept until Reset. The position is in screen pixels and is
// the point from which the next drag's delta is measured.
struct PointerState {
    int id = 0;
    bool pressed = false;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    Ref<SceneObject> pressTarget;
    Ref<SceneObject> hovered;
};

struct PendingMove {
    int id;
    glm::vec2 position;
};

struct State {
    std::vector<PointerState> pointers;
    // This frame's latest position of each pointer that moved, in the order they first moved.
    std::vector<PendingMove> moves;
};

State& S() { return StaticState<State>::Get(); }

// The reference holds only until another new id is added, since growing the vector can move its
// elements.
PointerState& Pointer(int id) {
    for (auto& p : S().pointers)
        if (p.id == id) return p;
    S().pointers.push_back(PointerState{id});
    return S().pointers.back();
}

// The point must pass the mask of every ancestor: inside a normal circle, outside an inverted one.
// The climb starts at the parent, matching the drawing walk, where a mask does not clip its own
// object. With centre (100, 100) and radius 50, the point (130, 140) lies at distance 50 and
// counts as inside.
bool MaskAllows(const SceneObject& o, glm::vec2 canvasPoint) {
    for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
        const auto* m = t->Object().GetComponent<UIMask>();
        glm::vec2 center{0.0f};
        float radius = 0;
        if (!m || !m->Enabled() || !m->Circle(center, radius)) continue;
        const glm::vec2 d = canvasPoint - center;
        const bool inside = std::sqrt(d.x * d.x + d.y * d.y) <= radius;
        if (inside == m->inverted) return false;
    }
    return true;
}

// Depth-first in drawing order; the last hit drawn is the top-most. Each element is laid out
// once, inside its parent's placement.
void Hit(SceneObject& o, const RectPlacement* parent, glm::vec2 canvasPoint, SceneObject*& best) {
    if (!o.ActiveInHierarchy()) return;
    RectPlacement placement;
    const RectPlacement* mine = nullptr;
    if (auto* rect = o.GetComponent<RectTransform>()) {
        placement = RectPlacement::Of(*rect, parent);
        mine = &placement;
        for (auto& c : o.Components()) {
            auto* g = ComponentCast<UIGraphic>(c.get());
            if (!g || !g->Enabled() || !g->raycastTarget) continue;
            if (placement.WorldRect().Contains(canvasPoint) && MaskAllows(o, canvasPoint)) best = &o;
            // All graphics of an object share one rectangle and the same masks, so testing the
            // first raycast target is enough.
            break;
        }
    }
    // Children are tested even when the point misses this element, because they may extend beyond
    // its rectangle.
    for (auto* child : o.GetTransform().Children()) Hit(child->Object(), mine, canvasPoint, best);
}

// The element that takes pointer events for a hit: the first object upwards with a handler.
SceneObject* HandlerObject(SceneObject* hit) {
    for (SceneObject* o = hit; o;) {
        for (auto& c : o->Components())
            if (ComponentCast<PointerHandler>(c.get())) return o;
        Transform* p = o->GetTransform().Parent();
        o = p ? &p->Object() : nullptr;
    }
    return nullptr;
}

template <class F>
void Send(SceneObject* target, F&& call) {
    if (!target || !target->ActiveInHierarchy()) return;
    Ref<SceneObject> keep(target);
    // A handler may destroy the target or change its components, so each round checks the Ref
    // before touching the target and reads the size again.
    for (std::size_t i = 0; keep && i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = ComponentCast<PointerHandler>(c)) call(*h);
    }
}

PointerEventData Data(const PointerState& p, glm::vec2 delta) {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    d.delta = delta;
    return d;
}

// Compares handler objects, not the graphics hit, so moving between two plain children of one
// button sends nothing.
void UpdateHover(PointerState& p) {
    SceneObject* now = HandlerObject(EventSystem::Raycast(p.position));
    SceneObject* before = p.hovered.Get();
    if (now == before) return;
    const PointerEventData d = Data(p, {0, 0});
    // Stored before the calls, so the state is already up to date while the exit and enter
    // handlers run.
    p.hovered = Ref<SceneObject>(now);
    Send(before, [&](PointerHandler& h) { h.OnPointerExit(d); });
    Send(now, [&](PointerHandler& h) { h.OnPointerEnter(d); });
}
} // namespace

bool EventSystem::IsPressed(int id) {
    for (auto& p : S().pointers)
        if (p.id == id) return p.pressed;
    return false;
}

SceneObject* EventSystem::Raycast(glm::vec2 screenPixels) {
    const auto& canvases = Canvas::Active();
    // Canvases are listed in drawing order, so the reverse meets the top-most first. The first hit
    // ends the search even if nothing there handles pointers, which hides the canvases below.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        SceneObject* best = nullptr;
        RectPlacement ancestors[RectPlacement::kMaxAncestors];
        Hit(canvas->Owner(), RectPlacement::Ancestors(canvas->Owner(), ancestors), canvas->ScreenToCanvas(screenPixels),
            best);
        if (best) return best;
    }
    return nullptr;
}

namespace {
// The pointer's movement since its last drag, as one drag.
void FlushMove(std::size_t index) {
    State& s = S();
    // Copied and removed before any handler runs, since erasing would invalidate a reference to
    // it. From (100, 200), moves to (110, 200) and (130, 205) have merged into one entry, giving a
    // single drag of (30, 5).
    const PendingMove m = s.moves[index];
    s.moves.erase(s.moves.begin() + static_cast<std::ptrdiff_t>(index));
    PointerState& p = Pointer(m.id);
    const glm::vec2 delta = m.position - p.position;
    p.position = m.position;
    UpdateHover(p);
    if (p.pressed && (delta.x != 0 || delta.y != 0)) {
        const PointerEventData d = Data(p, delta);
        Send(p.pressTarget.Get(), [&](PointerHandler& h) { h.OnDrag(d); });
    }
}

void FlushMoveOf(int id) {
    auto& moves = S().moves;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (moves[i].id == id) return FlushMove(i);
}

void Press(const InputEvent& e) {
    PointerState& p = Pointer(e.code);
    p.position = e.position;
    // A second down for a pointer already held updates its position but keeps the first press
    // target and press position.
    if (p.pressed) return;
    p.pressed = true;
    p.pressPosition = e.position;
    // Hover comes first, so a finger that has just appeared enters an element before pressing it.
    // The raycast is then repeated, as hover handlers may have changed the UI.
    UpdateHover(p);
    SceneObject* target = HandlerObject(EventSystem::Raycast(e.position));
    p.pressTarget = Ref<SceneObject>(target);
    const PointerEventData d = Data(p, {0, 0});
    Send(target, [&](PointerHandler& h) { h.OnPointerDown(d); });
}

void Release(const InputEvent& e, bool cancelled) {
    PointerState& p = Pointer(e.code);
    // A cancel ignores the event's own position and ends at the last known one, so its delta is
    // zero.
    const glm::vec2 at = cancelled ? p.position : e.position;
    const glm::vec2 delta = at - p.position;
    p.position = at;
    if (!p.pressed) return;
    // Cleared before the call, so a handler that asks IsPressed already sees the pointer as up.
    p.pressed = false;
    const PointerEventData d = Data(p, delta);
    SceneObject* target = p.pressTarget.Get();
    p.pressTarget.Reset();
    Send(target, [&](PointerHandler& h) { h.OnPointerUp(d); });
    // A finger that lifts leaves whatever it was over.
    if (e.code != InputEvent::MousePointer) {
        SceneObject* hovered = p.hovered.Get();
        p.hovered.Reset();
        Send(hovered, [&](PointerHandler& h) { h.OnPointerExit(d); });
    }
}
} // namespace

void EventSystem::Deliver(const std::vector<InputEvent>& events) {
    State& s = S();
    using Type = InputEvent::Type;
    // Moves to A and B, a press, then a move to C are delivered as movement to B, the press, and
    // movement to C once the loop ends.
    for (const InputEvent& e : events) {
        if (!e.IsPointer()) continue;
        if (e.type == Type::PointerMove) {
            auto it = std::find_if(s.moves.begin(), s.moves.end(),
                                   [&](const PendingMove& m) { return m.id == e.code; });
            if (it != s.moves.end())
                it->position = e.position;
            else
                s.moves.push_back({e.code, e.position});
            continue;
        }
        // The movement before a press or a lift arrives before it.
        FlushMoveOf(e.code);
        if (e.type == Type::PointerDown)
            Press(e);
        else
            Release(e, e.type == Type::PointerCancel);
    }
    while (!s.moves.empty()) FlushMove(0);
}

// Forgets every pointer and pending move without sending an up or exit.
void EventSystem::Reset() { StaticState<State>::Reset(); }

} // namespace engine
