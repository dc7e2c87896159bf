#include "engine/render/ImpostorAtlas.h"

namespace engine {

ImpostorAtlas::ImpostorAtlas(int cells)
    : keyOf_(static_cast<std::size_t>(cells), 0), lastUsed_(keyOf_.size(), 0), held_(keyOf_.size(), false) {
    cellOf_.reserve(keyOf_.size());
    Clear();
}

void ImpostorAtlas::Clear() {
    cellOf_.clear();
    free_.clear();
    // Handed out from the start of the atlas, so a few pictures stay together.
    for (int i = Capacity() - 1; i >= 0; --i) {
        free_.push_back(i);
        held_[static_cast<std::size_t>(i)] = false;
    }
}

int ImpostorAtlas::Find(std::uint64_t key, bool& fresh) {
    fresh = false;
    if (const auto it = cellOf_.find(key); it != cellOf_.end()) {
        lastUsed_[static_cast<std::size_t>(it->second)] = frame_;
        return it->second;
    }
    if (free_.empty()) Reclaim();
    if (free_.empty()) return -1;
    const int cell = free_.back();
    free_.pop_back();
    const auto c = static_cast<std::size_t>(cell);
    keyOf_[c] = key;
    held_[c] = true;
    lastUsed_[c] = frame_;
    cellOf_.emplace(key, cell);
    fresh = true;
    return cell;
}

void ImpostorAtlas::Reclaim() {
    // Once a frame: a full atlas whose every cell is in use must not be scanned for each key.
    if (reclaimed_) return;
    reclaimed_ = true;
    for (const std::uint32_t before : {frame_ - kIdleFrames, frame_}) {
        for (std::size_t c = 0; c < keyOf_.size(); ++c) {
            if (!held_[c] || lastUsed_[c] >= before) continue;
            cellOf_.erase(keyOf_[c]);
            held_[c] = false;
            free_.push_back(static_cast<int>(c));
        }
        if (!free_.empty()) return;
    }
}

} // namespace engine
