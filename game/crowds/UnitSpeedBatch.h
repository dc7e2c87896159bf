#pragma once
#include <array>
#include <cstddef>

namespace engine {
class Animator;
}

namespace Kestrun::Scripts::Systems::Crowds {

/// The animation speeds of a crowd's units, gathered while they move and worked out a group at
/// a time: each is a square root and a division, and a short loop over a group does them side by
/// side instead of each unit waiting on its own. Every value is the one a unit works out alone.
class UnitSpeedBatch {
public:
    static constexpr std::size_t GroupSize = 16;

    /// Sets the animator's speed to sqrt(movedSquared) / divisor, by Apply at the latest.
    void Add(engine::Animator* animator, float movedSquared, float divisor) {
        animators_[count_] = animator;
        moved_[count_] = movedSquared;
        divisors_[count_] = divisor;
        if (++count_ == GroupSize) Apply();
    }
    /// Sets every speed still waiting.
    void Apply();

private:
    alignas(16) std::array<float, GroupSize> moved_{};
    alignas(16) std::array<float, GroupSize> divisors_{};
    std::array<engine::Animator*, GroupSize> animators_{};
    std::size_t count_ = 0;
};

} // namespace Kestrun::Scripts::Systems::Crowds
