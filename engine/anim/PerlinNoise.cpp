#include "engine/anim/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A fixed shuffle of 0..255 made at compile time from a fixed seed, doubled so lookups never wrap.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint32_t s = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const int j = static_cast<int>(s % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<std::uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<std::uint8_t, 512> kPermutation = MakePermutation();

constexpr float kDiagonal = 0.70710678f;
// Eight unit gradients, axis-aligned and diagonal.
constexpr float kGradients[8][2] = {{1, 0},         {-1, 0},        {0, 1},          {0, -1},
                                    {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal},
                                    {-kDiagonal, -kDiagonal}};

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Corner(int hash, float dx, float dy) {
    const float* g = kGradients[hash & 7];
    return g[0] * dx + g[1] * dy;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The lattice cell modulo 256, exact for every finite float (no integer overflow on huge inputs).
int Wrap(float cell) {
    float m = std::fmod(cell, 256.0f);
    if (m < 0.0f) m += 256.0f;
    return static_cast<int>(m) & 255;
}

// The lattice cell below v (its floor) and the cell's index modulo 256. Within int range the
// integer path gives exactly floor's value without a library call.
void Cell(float v, float& cell, int& index) {
    if (std::abs(v) < 2147483648.0f) {
        int i = static_cast<int>(v);
        if (static_cast<float>(i) > v) --i;
        cell = static_cast<float>(i);
        index = i & 255;
        return;
    }
    cell = std::floor(v);
    index = Wrap(cell);
}

} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx, fy;
    int xi, yi;
    Cell(x, fx, xi);
    Cell(y, fy, yi);
    const float dx = x - fx;
    const float dy = y - fy;
    const auto& p = kPermutation;
    const int aa = p[p[xi] + yi];
    const int ab = p[p[xi] + yi + 1];
    const int ba = p[p[xi + 1] + yi];
    const int bb = p[p[xi + 1] + yi + 1];
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float bottom = Lerp(Corner(aa, dx, dy), Corner(ba, dx - 1.0f, dy), u);
    const float top = Lerp(Corner(ab, dx, dy - 1.0f), Corner(bb, dx - 1.0f, dy - 1.0f), u);
    // With unit gradients the raw value stays within ±√½; map that span onto [0, 1].
    const float n = Lerp(bottom, top, v);
    return std::clamp(0.5f + n * kDiagonal, 0.0f, 1.0f);
}

} // namespace engine
