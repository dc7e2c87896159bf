#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace engine {
class Transform;
}

namespace Kestrun::Scripts::Systems::Crowds {

class Unit;

/// Unit to formation index, enumerated in insertion order where a new entry takes the slot of
/// the most recently removed one (the order the formation numbering relies on). Each unit keeps
/// its own slot, so adding and removing never allocates once the slots exist.
class UnitMap {
public:
    struct Entry {
        Unit* unit = nullptr;
        /// The unit's own transform, kept so a walk over the units reaches it directly.
        engine::Transform* transform = nullptr;
        int index = 0;
    };

    std::size_t Count() const { return count_; }
    bool Contains(const Unit* unit) const;
    int& operator[](Unit* unit);
    bool Remove(const Unit* unit);
    void Clear();
    /// Room for `n` units without allocating.
    void Reserve(std::size_t n) {
        entries_.reserve(n);
        free_.reserve(n);
    }

    /// Calls f(entry) for every live entry in enumeration order.
    template <class F>
    void ForEach(F&& f) {
        for (auto& e : entries_)
            if (e.unit) f(e);
    }
    template <class F>
    void ForEach(F&& f) const {
        for (auto& e : entries_)
            if (e.unit) f(e);
    }
    /// Every slot in enumeration order, empty ones (no unit) included.
    std::span<const Entry> Entries() const { return entries_; }
    /// The live units in enumeration order.
    void Units(std::vector<Unit*>& out) const;

private:
    std::vector<Entry> entries_;
    std::vector<std::size_t> free_;
    std::size_t count_ = 0;
};

} // namespace Kestrun::Scripts::Systems::Crowds
