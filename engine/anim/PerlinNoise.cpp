#include "engine/anim/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/anim/PerlinNoiseRows.h"

namespace engine {
namespace detail {

/// The numbers in the formulas, as a float or in every lane of a group.
template <class T>
struct NoiseNumbers {
    T zero, one, half, six, fifteen, ten, diagonal, intRange;
};

} // namespace detail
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

struct Gradient {
    float x, y;
};

constexpr float kDiagonal = 0.70710678f;
// Eight unit gradients, axis-aligned and diagonal.
constexpr Gradient kGradients[8] = {{1, 0},
                                    {-1, 0},
                                    {0, 1},
                                    {0, -1},
                                    {kDiagonal, kDiagonal},
                                    {-kDiagonal, kDiagonal},
                                    {kDiagonal, -kDiagonal},
                                    {-kDiagonal, -kDiagonal}};

// The gradients of the two corners of a cell side, indexed by the row hash r = p[x] + y of the
// lower corner: {x, y} of row r, then of row r + 1. Doing the last permutation step at compile
// time saves a dependent load, and one load fetches both corners.
struct alignas(16) CornerPair {
    Gradient lower, upper;
};

constexpr std::array<CornerPair, 512> MakeCornerPairs() {
    std::array<CornerPair, 512> t{};
    // Row hashes reach 255 + 255 = 510 at most, so the last entry is never read.
    for (int i = 0; i < 511; ++i) t[i] = {kGradients[kPermutation[i] & 7], kGradients[kPermutation[i + 1] & 7]};
    return t;
}

constexpr std::array<CornerPair, 512> kCornerPairs = MakeCornerPairs();

// The permutation as byte offsets into the corner pairs, so a lookup adds it to its row's offset
// as it is.
constexpr std::array<std::uint16_t, 512> MakeColumnOffsets() {
    std::array<std::uint16_t, 512> t{};
    for (int i = 0; i < 512; ++i) t[i] = static_cast<std::uint16_t>(kPermutation[i] * sizeof(CornerPair));
    return t;
}

constexpr std::array<std::uint16_t, 512> kColumnOffsets = MakeColumnOffsets();

constexpr float kIntRange = 2147483648.0f;

template <class T>
using Numbers = detail::NoiseNumbers<T>;

constexpr Numbers<float> kNumbers{0.0f, 1.0f, 0.5f, 6.0f, 15.0f, 10.0f, kDiagonal, kIntRange};

/// kNumbers in every lane, held where the compiler cannot see their values: GCC otherwise builds
/// each again (a load and a shuffle) at every use in a loop, where an unknown value is built once
/// and kept in a register or read from the stack.
Numbers<Float4> GroupNumbers() {
    Numbers<Float4> n{Splat<Float4>(kNumbers.zero),     Splat<Float4>(kNumbers.one),     Splat<Float4>(kNumbers.half),
                      Splat<Float4>(kNumbers.six),      Splat<Float4>(kNumbers.fifteen), Splat<Float4>(kNumbers.ten),
                      Splat<Float4>(kNumbers.diagonal), Splat<Float4>(kNumbers.intRange)};
#if defined(__GNUC__) && defined(__SSE__)
    __asm__(""
            : "+x"(n.zero), "+x"(n.one), "+x"(n.half), "+x"(n.six), "+x"(n.fifteen), "+x"(n.ten), "+x"(n.diagonal),
              "+x"(n.intRange));
#endif
    return n;
}

// The arithmetic is written once for a float and for a group of floats, so a group's lanes go
// through exactly the operations of a single sample.
template <class T>
T Fade(T t, const Numbers<T>& n) {
    return t * t * t * (t * (t * n.six - n.fifteen) + n.ten);
}

template <class T>
T Lerp(T a, T b, T t) {
    return a + (b - a) * t;
}

/// Each corner's gradient y times the point's distance from the corner along y (dy for the lower
/// corners, dy - 1 for the upper ones): the half of each corner's dot product that the samples
/// of a row in the same cell share.
template <class T>
void YTerms(const T (&gy)[4], T dy, T dyBelowOne, T (&terms)[4]) {
    terms[0] = gy[0] * dy;
    terms[1] = gy[1] * dy;
    terms[2] = gy[2] * dyBelowOne;
    terms[3] = gy[3] * dyBelowOne;
}

/// The value from the fraction in the cell along x, the fades along x and y, the corners'
/// gradient x and their y terms, before the clamp onto [0, 1]. Corners aa, ba, ab, bb.
template <class T>
T Blend(T dx, T u, T v, const T (&gx)[4], const T (&yTerms)[4], const Numbers<T>& n) {
    const T bottom = Lerp(gx[0] * dx + yTerms[0], gx[1] * (dx - n.one) + yTerms[1], u);
    const T top = Lerp(gx[2] * dx + yTerms[2], gx[3] * (dx - n.one) + yTerms[3], u);
    // With unit gradients the raw value stays within ±√½; map that span onto [0, 1].
    return n.half + Lerp(bottom, top, v) * n.diagonal;
}

// The lattice cell below v (its floor) and the cell's index modulo 256, for any finite v; exact
// for every float (no integer overflow on huge inputs).
void FarCell(float v, float& cell, int& index) {
    cell = std::floor(v);
    float m = std::fmod(cell, 256.0f);
    if (m < 0.0f) m += 256.0f;
    index = static_cast<int>(m) & 255;
}

/// The floor of each lane within int range, as an integer, and the fraction above it: the
/// integer path of the single sample.
void Cells(Float4 v, Int4& cell, Float4& fraction) {
    // Truncate, then step down where truncation rounded up.
    cell = __builtin_convertvector(v, Int4);
    cell += __builtin_convertvector(cell, Float4) > v;
    fraction = v - __builtin_convertvector(cell, Float4);
}

Float4 Magnitude(Float4 v) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & 0x7fffffff); }

} // namespace

float PerlinNoise(float x, float y) {
    float fx, fy;
    int xi, yi;
    // Within int range (the usual case, and false for NaN) the integer path gives exactly floor's
    // value without a library call.
    if (std::abs(x) < kIntRange && std::abs(y) < kIntRange) {
        int ix = static_cast<int>(x);
        int iy = static_cast<int>(y);
        if (static_cast<float>(ix) > x) --ix;
        if (static_cast<float>(iy) > y) --iy;
        fx = static_cast<float>(ix);
        fy = static_cast<float>(iy);
        xi = ix & 255;
        yi = iy & 255;
    } else {
        if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
        FarCell(x, fx, xi);
        FarCell(y, fy, yi);
    }
    const CornerPair& a = kCornerPairs[kPermutation[xi] + yi];
    const CornerPair& b = kCornerPairs[kPermutation[xi + 1] + yi];
    const float gx[4] = {a.lower.x, b.lower.x, a.upper.x, b.upper.x};
    const float gy[4] = {a.lower.y, b.lower.y, a.upper.y, b.upper.y};
    const float dx = x - fx;
    const float dy = y - fy;
    float yTerms[4];
    YTerms(gy, dy, dy - 1.0f, yTerms);
    const Numbers<float>& n = kNumbers;
    return std::clamp(Blend(dx, Fade(dx, n), Fade(dy, n), gx, yTerms, n), n.zero, n.one);
}

Float4 PerlinNoise(Float4 x, Float4 y) { return PerlinNoiseRows(y).Sample(x); }

PerlinNoiseRows::PerlinNoiseRows(Float4 y) { Place(y, GroupNumbers()); }

inline void PerlinNoiseRows::Place(Float4 y, const Numbers<Float4>& n) {
    // The kept gradients are left for the first lookup.
    y_ = y;
    columns_ = Int4{-1, -1, -1, -1};
    inRange_ = All(Magnitude(y) < n.intRange);
    // Outside int range the conversion is undefined; those rows are sampled one point at a time.
    if (!inRange_) return;
    Int4 cells;
    Cells(y, cells, fraction_);
    fractionBelowOne_ = fraction_ - n.one;
    fade_ = Fade(fraction_, n);
    const Int4 offsets = (cells & 255) * static_cast<int>(sizeof(CornerPair));
    std::memcpy(rowOffset_, &offsets, sizeof offsets);
}

inline void PerlinNoiseRows::LookUp(Int4 columns) {
    columns_ = columns;
    // Each lane's two cell sides, {lower x, lower y, upper x, upper y}, turned into one vector per
    // corner gradient component across the lanes.
    alignas(16) std::uint32_t column[4];
    std::memcpy(column, &columns, sizeof columns);
    const auto* pairs = reinterpret_cast<const unsigned char*>(kCornerPairs.data());
    Float4 sideA[4], sideB[4];
    for (int lane = 0; lane < 4; ++lane) {
        const std::uint16_t* offsets = &kColumnOffsets[column[lane]];
        std::memcpy(&sideA[lane], pairs + (rowOffset_[lane] + offsets[0]), sizeof(Float4));
        std::memcpy(&sideB[lane], pairs + (rowOffset_[lane] + offsets[1]), sizeof(Float4));
    }
    const auto transpose = [](const Float4(&side)[4], Float4& lowerX, Float4& lowerY, Float4& upperX, Float4& upperY) {
        const Float4 low01 = __builtin_shufflevector(side[0], side[1], 0, 4, 1, 5);
        const Float4 low23 = __builtin_shufflevector(side[2], side[3], 0, 4, 1, 5);
        const Float4 up01 = __builtin_shufflevector(side[0], side[1], 2, 6, 3, 7);
        const Float4 up23 = __builtin_shufflevector(side[2], side[3], 2, 6, 3, 7);
        lowerX = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
        lowerY = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
        upperX = __builtin_shufflevector(up01, up23, 0, 1, 4, 5);
        upperY = __builtin_shufflevector(up01, up23, 2, 3, 6, 7);
    };
    Float4 gy[4];
    transpose(sideA, gradientX_[0], gy[0], gradientX_[2], gy[2]);
    transpose(sideB, gradientX_[1], gy[1], gradientX_[3], gy[3]);
    YTerms(gy, fraction_, fractionBelowOne_, gradientYTerm_);
}

Float4 PerlinNoiseRows::SampleFar(Float4 x) const {
    return Float4{PerlinNoise(x[0], y_[0]), PerlinNoise(x[1], y_[1]), PerlinNoise(x[2], y_[2]),
                  PerlinNoise(x[3], y_[3])};
}

template <bool Placing, std::size_t K>
inline void PerlinNoiseRows::SampleGroups(const Float4* y, PerlinNoiseRows* rows, const Float4* x, Float4* noise,
                                          const Numbers<Float4>& n) {
    if constexpr (Placing)
        for (std::size_t k = 0; k < K; ++k) rows[k].Place(y[k], n);
    bool near = true;
    for (std::size_t k = 0; k < K; ++k) near = near && rows[k].inRange_ && All(Magnitude(x[k]) < n.intRange);
    if (!near) {
        for (std::size_t k = 0; k < K; ++k) {
            if constexpr (K > 1)
                SampleGroups<false, 1>(nullptr, rows + k, x + k, noise + k, n);
            else
                noise[k] = rows[k].SampleFar(x[k]);
        }
        return;
    }
    // The groups side by side, step by step, so that one's loads overlap the other's arithmetic.
    Float4 dx[K];
    for (std::size_t k = 0; k < K; ++k) {
        Int4 ix;
        Cells(x[k], ix, dx[k]);
        const Int4 columns = ix & 255;
        if (Placing || !All(columns == rows[k].columns_)) rows[k].LookUp(columns);
    }
    for (std::size_t k = 0; k < K; ++k) {
        const PerlinNoiseRows& r = rows[k];
        const Float4 value = Blend(dx[k], Fade(dx[k], n), r.fade_, r.gradientX_, r.gradientYTerm_, n);
        // Onto [0, 1] as std::clamp does it, lane by lane.
        noise[k] = Min(n.one, Max(n.zero, value));
    }
}

Float4 PerlinNoiseRows::Sample(Float4 x) {
    Float4 noise;
    SampleGroups<false, 1>(nullptr, this, &x, &noise, GroupNumbers());
    return noise;
}

// Two groups at a time: enough to fill the gaps of one group's chain of dependent steps
// without running out of registers.
constexpr std::size_t kTogether = 2;

void PerlinNoiseRows::PlaceAndSample(const Float4* y, const Float4* x, PerlinNoiseRows* rows, Float4* noise,
                                     std::size_t count) {
    const Numbers<Float4> n = GroupNumbers();
    std::size_t i = 0;
    for (; i + kTogether <= count; i += kTogether) SampleGroups<true, kTogether>(y + i, rows + i, x + i, noise + i, n);
    for (; i < count; ++i) SampleGroups<true, 1>(y + i, rows + i, x + i, noise + i, n);
}

void PerlinNoiseRows::Sample(PerlinNoiseRows* rows, const Float4* x, Float4* noise, std::size_t count) {
    const Numbers<Float4> n = GroupNumbers();
    std::size_t i = 0;
    for (; i + kTogether <= count; i += kTogether)
        SampleGroups<false, kTogether>(nullptr, rows + i, x + i, noise + i, n);
    for (; i < count; ++i) SampleGroups<false, 1>(nullptr, rows + i, x + i, noise + i, n);
}

} // namespace engine
