#pragma once
#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

namespace engine {

class Transform;

/// Turns (Transform::SetForward) collected while moving many objects and applied a group at a
/// time. A look rotation ends in a chain of square roots; taken one at a time inside a loop that
/// does much else, each waits on its own, while a short loop over a group overlaps the chains.
/// The groups are small, so the objects are still in cache when their turn comes.
class TurnBatch {
public:
    static constexpr std::size_t GroupSize = 16;

    /// Turns `transform` to face along `forward`: by Apply at the latest, or when the group it
    /// joins is full (so a turn added earlier may already be done).
    void Add(Transform& transform, const glm::vec3& forward) {
        turns_[count_++] = {&transform, forward};
        if (count_ == GroupSize) Apply();
    }
    /// Does every turn still waiting, in the order added.
    void Apply();

private:
    struct Turn {
        Transform* transform = nullptr;
        glm::vec3 forward{0.0f};
    };
    std::array<Turn, GroupSize> turns_;
    std::size_t count_ = 0;
};

} // namespace engine
