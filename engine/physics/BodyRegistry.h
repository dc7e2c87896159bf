#pragma once
#include <cstddef>
#include <vector>

namespace engine {

/// The bodies a physics world simulates. Each knows its slot, so leaving takes the last body into
/// the freed slot; the order carries no meaning, each body is integrated on its own.
template <class Body, class World>
class BodyRegistry {
public:
    void Reserve(std::size_t n) { bodies_.reserve(n); }
    void Add(Body& body, World* world) {
        if (body.world_) return;
        body.world_ = world;
        body.slot_ = bodies_.size();
        bodies_.push_back(&body);
    }
    void Remove(Body& body, const World* world) {
        if (body.world_ != world) return;
        const std::size_t slot = body.slot_;
        if (slot + 1 != bodies_.size()) {
            bodies_[slot] = bodies_.back();
            bodies_[slot]->slot_ = slot;
        }
        bodies_.pop_back();
        body.world_ = nullptr;
    }
    /// Lets go of every body (shutdown).
    void Clear() {
        for (Body* b : bodies_) b->world_ = nullptr;
        bodies_.clear();
    }
    const std::vector<Body*>& All() const { return bodies_; }
    std::size_t Size() const { return bodies_.size(); }
    auto begin() const { return bodies_.begin(); }
    auto end() const { return bodies_.end(); }

private:
    std::vector<Body*> bodies_;
};

} // namespace engine
