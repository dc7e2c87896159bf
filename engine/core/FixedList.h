/*
 * Stores items in a built-in array and counts how many slots are in use. Both ways of adding claim
 * the next slot through one private step that checks for room, then assign into it. The slots are
 * default-constructed with the list, so `T` needs a default constructor and assignment.
 */
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace engine {

/// A list with room for `Capacity` items inline: small lists made during play (an analytics
/// event's parameters) never touch the heap. Adding past the room is a programming error and
/// throws std::length_error.
template <class T, std::size_t Capacity>
class FixedList {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = std::size_t;

    FixedList() = default;
    FixedList(std::initializer_list<T> items) {
        for (const T& item : items) push_back(item);
    }

    void push_back(T item) { Slot() = std::move(item); }
    template <class... A>
    T& emplace_back(A&&... args) {
        // The storage never moves as the list grows, so references to earlier items stay valid.
        T& slot = Slot();
        slot = T(std::forward<A>(args)...);
        return slot;
    }
    void clear() {
        // Assigning T() lets go of what an old item owned, such as a shared_ptr's reference;
        // resetting the count alone would keep it.
        for (std::size_t i = 0; i < size_; ++i) items_[i] = T();
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    static constexpr std::size_t capacity() { return Capacity; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

    friend bool operator==(const FixedList& a, const FixedList& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (!(a.items_[i] == b.items_[i])) return false;
        return true;
    }

private:
    T& Slot() {
        // Throws before the count changes, so a full list stays as it was.
        if (size_ == Capacity) throw std::length_error("FixedList is full");
        return items_[size_++];
    }
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};

} // namespace engine
