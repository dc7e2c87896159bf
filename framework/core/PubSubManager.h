#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Systems::PubSubSystem {

class PubSubManagerBehaviour;

/// Type-keyed publish/subscribe: the static type of the message is the channel. Handlers with the
/// message run first, then the parameterless ones; each list is taken once per step, so handlers
/// may subscribe or unsubscribe while being called. Publishing allocates nothing.
class PubSubManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"PubSubManager", &Initialize, {}}; }

    template <class T, class C>
    static void RegisterListener(C* obj, void (C::*handler)(const T&)) {
        Channel<T>(Parameterized(), true)->event.Add(obj, handler);
    }
    template <class T, class C>
    static void RegisterListener(C* obj, void (C::*handler)()) {
        Channel<T, true>(NonParameterized(), true)->event.Add(obj, handler);
    }
    /// A free handler taking the message; the returned key unregisters it.
    template <class T, class F>
    requires std::invocable<F, const T&>
    static engine::HandlerKey RegisterListener(F handler) {
        return Channel<T>(Parameterized(), true)->event.Add(std::function<void(const T&)>(std::move(handler)));
    }
    /// A free parameterless handler; the returned key unregisters it.
    template <class T, class F>
    requires(std::invocable<F> && !std::invocable<F, const T&>) static engine::HandlerKey RegisterListener(F handler) {
        return Channel<T, true>(NonParameterized(), true)->event.Add(std::function<void()>(std::move(handler)));
    }

    template <class T, class C>
    static void UnregisterListener(C* obj, void (C::*handler)(const T&)) {
        Unregister<T, false>(engine::HandlerKey::Of(obj, handler));
    }
    template <class T, class C>
    static void UnregisterListener(C* obj, void (C::*handler)()) {
        Unregister<T, true>(engine::HandlerKey::Of(obj, handler));
    }
    /// Removes a free handler (either kind) by the key its registration returned.
    template <class T>
    static void UnregisterListener(const engine::HandlerKey& key) {
        Unregister<T, false>(key);
        Unregister<T, true>(key);
    }

    template <class T>
    static void Publish(const T& eventToPublish) {
        if (auto* p = Channel<T>(Parameterized(), false)) p->event.Invoke(eventToPublish);
        if (auto* n = Channel<T, true>(NonParameterized(), false)) n->event.Invoke();
    }

    /// A wait handle that a routine can co_await until someone calls PublishRoutineEvent<T>.
    template <class T>
    static engine::RoutineHandle RegisterRoutineListener();
    template <class T>
    static void PublishRoutineEvent();

    /// Whether any handler of either kind is registered for T (for tools and tests).
    template <class T>
    static bool HasSubscribers() {
        return Parameterized().count(typeid(T)) || NonParameterized().count(typeid(T));
    }
    static PubSubManagerBehaviour* RoutinesManager() { return routinesManager; }

private:
    struct ChannelBase {
        virtual ~ChannelBase() = default;
        virtual bool Empty() const = 0;
    };
    template <class T, bool Parameterless>
    struct TypedChannel : ChannelBase {
        std::conditional_t<Parameterless, engine::Event<>, engine::Event<const T&>> event;
        bool Empty() const override { return event.Empty(); }
    };
    using Map = std::unordered_map<std::type_index, std::unique_ptr<ChannelBase>>;

    static Map& Parameterized();
    static Map& NonParameterized();
    static void Initialize();
    static void Reset();

    template <class T, bool Parameterless = false>
    static TypedChannel<T, Parameterless>* Channel(Map& map, bool create) {
        auto it = map.find(typeid(T));
        if (it == map.end()) {
            if (!create) return nullptr;
            it = map.emplace(typeid(T), std::make_unique<TypedChannel<T, Parameterless>>()).first;
        }
        return static_cast<TypedChannel<T, Parameterless>*>(it->second.get());
    }
    template <class T, bool Parameterless>
    static void Unregister(const engine::HandlerKey& key) {
        Map& map = Parameterless ? NonParameterized() : Parameterized();
        auto it = map.find(typeid(T));
        if (it == map.end()) return;
        static_cast<TypedChannel<T, Parameterless>*>(it->second.get())->event.Remove(key);
        // A raise in progress holds its own snapshot of the list, so dropping the channel is safe.
        if (it->second->Empty()) map.erase(it);
    }

    static inline PubSubManagerBehaviour* routinesManager = nullptr;
};

} // namespace Corvel::Scripts::Systems::PubSubSystem

#include "framework/core/PubSubManagerBehaviour.h"

namespace Corvel::Scripts::Systems::PubSubSystem {
template <class T>
engine::RoutineHandle PubSubManager::RegisterRoutineListener() {
    return routinesManager->RegisterListener<T>();
}
template <class T>
void PubSubManager::PublishRoutineEvent() {
    routinesManager->PublishEvent<T>();
}
} // namespace Corvel::Scripts::Systems::PubSubSystem
