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
/// add or remove, and may even destroy the event). A raise shares the list, so raising never
/// allocates; a change while no raise holds it is made in place, and a change while one does is
/// made in a spare list kept from an earlier such change, which then takes the list's place. So
/// once the lists have grown (or Reserve made room), handlers coming and going during play
/// (fights, pooled objects, a handler removing itself when raised) never touch the heap.
template <class... Args>
class Event {
public:
    using Fn = InlineFunction<void(Args...), 48>;

    Event() = default;
    /// A copy has handlers of its own: changing one event never changes the other.
    Event(const Event& other) { CopyFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            list_.reset();
            spare_.reset();
            CopyFrom(other);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    /// Makes room for `count` handlers, in the list and in its spare: an event whose handlers come
    /// and go during play reserves when its owner is built.
    void Reserve(std::size_t count) {
        Writable()->entries.reserve(count);
        if (!spare_) spare_ = std::make_shared<List>();
        if (spare_.use_count() == 1) Mutable(spare_)->entries.reserve(count);
    }

    /// Adds a handler identified by `key`.
    void Add(HandlerKey key, Fn fn) { Writable()->entries.push_back({key, std::move(fn)}); }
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
        for (auto i = list_->entries.size(); i-- > 0;) {
            if (list_->entries[i].key == key) {
                auto& entries = Writable()->entries;
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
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
        if (!list_ || list_->entries.empty()) return;
        std::shared_ptr<const List> snapshot = list_;
        Raise raise(*snapshot);
        for (const auto& entry : snapshot->entries) entry.fn(args...);
    }

    void Clear() {
        if (list_ && !list_->entries.empty()) Writable(false)->entries.clear();
    }
    bool Empty() const { return !list_ || list_->entries.empty(); }
    std::size_t Count() const { return list_ ? list_->entries.size() : 0; }

private:
    struct Entry {
        HandlerKey key;
        Fn fn;
    };
    struct List {
        std::vector<Entry> entries;
        mutable int raising = 0;    // raises walking this list now
        mutable bool spare = false; // replaced while raised: kept as the event's spare
    };
    // Counts a raise on its list; the last raise over a list that was replaced empties it (its
    // capacity stays for the next change), so no handler outlives its removal in the spare.
    struct Raise {
        explicit Raise(const List& l) : list(l) { ++list.raising; }
        ~Raise() {
            if (--list.raising == 0 && list.spare) const_cast<List&>(list).entries.clear();
        }
        const List& list;
    };
    void CopyFrom(const Event& other) {
        if (!other.Empty()) list_ = std::make_shared<List>(List{other.list_->entries});
    }
    static List* Mutable(const std::shared_ptr<const List>& l) { return const_cast<List*>(l.get()); }
    /// The list to change: itself when nothing else holds it; else a copy (with `keep`) in the
    /// spare, or in a new list when the spare is held too, takes its place, and the raised list
    /// becomes the spare.
    List* Writable(bool keep = true) {
        if (list_ && list_.use_count() == 1) return Mutable(list_);
        std::shared_ptr<const List> next;
        if (spare_ && spare_.use_count() == 1 && spare_->raising == 0) {
            next = std::move(spare_);
            Mutable(next)->spare = false;
            if (list_ && keep)
                Mutable(next)->entries = list_->entries;
            else
                Mutable(next)->entries.clear();
        } else {
            next = list_ && keep ? std::make_shared<List>(List{list_->entries}) : std::make_shared<List>();
        }
        if (list_) {
            list_->spare = true;
            spare_ = std::move(list_);
        }
        list_ = std::move(next);
        return Mutable(list_);
    }
    std::shared_ptr<const List> list_;
    std::shared_ptr<const List> spare_;
};

inline HandlerKey HandlerKey::NewToken() {
    static std::uint64_t next = 0;
    HandlerKey key;
    key.token = ++next;
    return key;
}

} // namespace engine
