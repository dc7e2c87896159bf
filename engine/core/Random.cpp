/*
 * Draws every number from one shared generator state, s, which each call to Next moves on. The
 * same seed therefore gives the same results only if the same calls follow in the same order, and
 * adding a draw shifts all later ones.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {
// xoshiro128** : small, fast, and the same on every platform.
std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

// k must lie between 1 and 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint32_t Next() {
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::InitState(std::uint64_t seed) {
    for (auto& word : s) word = static_cast<std::uint32_t>(SplitMix(seed));
    // From an all-zero state the generator would return zero for ever.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

// A float holds 24 bits exactly, so the top 24 are kept. Dividing by 2^24 - 1 makes the largest
// draw exactly 1.
float Random::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Taken in 64 bits, as max - min can exceed an int. For Range(3, 6) the span is 3, and a draw
    // of 7 gives 3 + 7 % 3 = 4.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are thrown away rather than scaled in, which keeps the
        // density even; about half the tries succeed.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = glm::length(p);
        // A vector this close to zero has no reliable direction to normalise, so another is drawn.
        if (len > 1e-4f) return p / len;
    }
}

} // namespace engine
