#pragma once
#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collision2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Base of the components that forward one contact notice of their own object, with
/// a 2D collision record, to subscribers: in the order they subscribed, after the
/// do-nothing handler the list starts with (so raising never finds it empty). Subscribers that
/// are destroyed must unsubscribe themselves.
class CollisionEventListener2D : public engine::Component {
public:
    using Action = std::function<void(const engine::Collision2D&)>;

    /// Appends a member handler; the same object and member unsubscribe it.
    template <class C>
    void Subscribe(C* target, void (C::*action)(const engine::Collision2D&)) {
        CollisionAction2D.Add(target, action);
    }
    /// Appends a free handler; the returned key unsubscribes it.
    engine::HandlerKey Subscribe(Action action) { return CollisionAction2D.Add(std::move(action)); }
    /// Appends a free handler under a key of the caller's (it may be subscribed more than once).
    void Subscribe(const engine::HandlerKey& key, Action action) { CollisionAction2D.Add(key, std::move(action)); }

    /// Removes the last occurrence of the handler; one never subscribed changes nothing.
    template <class C>
    void Unsubscribe(C* target, void (C::*action)(const engine::Collision2D&)) {
        CollisionAction2D.Remove(target, action);
    }
    void Unsubscribe(const engine::HandlerKey& key) { CollisionAction2D.Remove(key); }

protected:
    CollisionEventListener2D() {
        CollisionAction2D.Add([](const engine::Collision2D&) {});
    }

    engine::Event<const engine::Collision2D&> CollisionAction2D;
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
