/*
 * Keeps an index for each unit in a slot array, with the owner and slot stored in the unit itself,
 * so lookup and removal need no search.
 */
#include "game/crowds/UnitMap.h"

#include "game/crowds/Unit.h"

namespace Kestrun::Scripts::Systems::Crowds {

bool UnitMap::Contains(const Unit* unit) const { return unit && unit->mapOwner_ == this; }

// Adds an absent unit with index 0; the reference points into the entries, so don't hold it across
// another insertion.
int& UnitMap::operator[](Unit* unit) {
    if (Contains(unit)) return entries_[unit->mapSlot_].index;
    std::size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = entries_.size();
        entries_.push_back({});
    }
    entries_[slot] = {unit, &unit->GetTransform(), 0};
    unit->mapOwner_ = this;
    unit->mapSlot_ = slot;
    ++count_;
    return entries_[slot].index;
}

bool UnitMap::Remove(const Unit* unit) {
    if (!Contains(unit)) return false;
    const std::size_t slot = unit->mapSlot_;
    Unit* u = entries_[slot].unit;
    u->mapOwner_ = nullptr;
    // Blanked rather than erased, so other units' slots stay valid; after slot 1 of three is
    // freed, the next insertion takes it.
    entries_[slot] = {};
    free_.push_back(slot);
    --count_;
    return true;
}

void UnitMap::Clear() {
    for (auto& e : entries_)
        if (e.unit) e.unit->mapOwner_ = nullptr;
    entries_.clear();
    free_.clear();
    count_ = 0;
}

void UnitMap::Units(std::vector<Unit*>& out) const {
    out.clear();
    ForEach([&](const Entry& e) { out.push_back(e.unit); });
}

} // namespace Kestrun::Scripts::Systems::Crowds
