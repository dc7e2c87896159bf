#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/InlineFunction.h"

namespace engine {

/// Identity of a handler in an Event, so the same handler can be removed later.
/// A member handler is identified by its object and member; a free handler by a token.
struct HandlerKey {
    const void* object = nullptr;
    std::array<std::byte, 16> member{};
    std::uint64_t token = 0;

    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;

    template <class C, class M>
    static HandlerKey Of(const C* obj, M member) {
        static_assert(sizeof(M) <= 16, "member pointer too large");
        HandlerKey key;
        key.object = obj;
        std::memcpy(key.member.data(), &member, sizeof(M));
        return key;
    }
    static HandlerKey NewToken();
};

/// The ordered multicast callback: adding appends, removing takes out the last matching entry,
/// raising calls the handlers in order over the list as it was when the raise began (handlers may
/// add or remove). A raise shares the list, so raising never allocates; a change while a raise
/// holds it makes a new list, otherwise the list is changed in place, so adding and removing
/// handlers during play (fights, pooled objects) does not allocate either once the list is grown.
template <class... Args>
class Event {
public:
    using Fn = InlineFunction<void(Args...), 48>;

    /// Adds a handler identified by `key`.
    void Add(HandlerKey key, Fn fn) {
        if (List* own = Unshared()) {
            own->push_back({key, std::move(fn)});
            return;
        }
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back({key, std::move(fn)});
        list_ = std::move(next);
    }
    /// Adds a member handler; remove it with the same object and member.
    template <class C>
    void Add(C* obj, void (C::*member)(Args...)) {
        Add(HandlerKey::Of(obj, member), [obj, member](Args... args) { (obj->*member)(args...); });
    }
    /// Adds a free handler; the returned key removes it.
    HandlerKey Add(Fn fn) {
        HandlerKey key = HandlerKey::NewToken();
        Add(key, std::move(fn));
        return key;
    }

    /// Removes the last entry with this key; an unknown key changes nothing.
    void Remove(const HandlerKey& key) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                if (List* own = Unshared()) {
                    own->erase(own->begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                if (next->empty())
                    list_.reset();
                else
                    list_ = std::move(next);
                return;
            }
        }
    }
    template <class C>
    void Remove(C* obj, void (C::*member)(Args...)) {
        Remove(HandlerKey::Of(obj, member));
    }

    /// Calls every handler of the list as it stands now, in order.
    void Invoke(Args... args) const {
        if (!list_) return;
        std::shared_ptr<const List> snapshot = list_;
        for (const auto& entry : *snapshot) entry.fn(args...);
    }

    void Clear() { list_.reset(); }
    bool Empty() const { return !list_ || list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

private:
    struct Entry {
        HandlerKey key;
        Fn fn;
    };
    using List = std::vector<Entry>;
    /// The list itself when no raise (nor a copy of this event) shares it.
    List* Unshared() { return list_ && list_.use_count() == 1 ? const_cast<List*>(list_.get()) : nullptr; }
    std::shared_ptr<const List> list_;
};

inline HandlerKey HandlerKey::NewToken() {
    static std::uint64_t next = 0;
    HandlerKey key;
    key.token = ++next;
    return key;
}

} // namespace engine
