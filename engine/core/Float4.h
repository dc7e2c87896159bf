#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace engine {

/// Four floats worked on at once with the compiler's portable vector types (SSE on x86, NEON on
/// ARM, plain lanes elsewhere). Arithmetic, comparisons and `mask ? a : b` work lane by lane
/// exactly as on a float, so code written once for `T` gives a group's lanes the results of
/// the single values, to the bit (never build with -ffast-math or contraction into FMA).
using Float4 = float __attribute__((vector_size(16)));
/// A comparison's lane masks: all ones where true.
using Int4 = std::int32_t __attribute__((vector_size(16)));

inline Float4 LoadFloat4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreFloat4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

/// Four consecutive triples {a, b, c} (twelve floats, as in an array of 3D vectors) split into the
/// four a's, the four b's and the four c's.
inline void LoadTriples(const void* p, Float4& a, Float4& b, Float4& c) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    Float4 v0, v1, v2;
    std::memcpy(&v0, bytes, sizeof v0);
    std::memcpy(&v1, bytes + sizeof v0, sizeof v1);
    std::memcpy(&v2, bytes + 2 * sizeof v0, sizeof v2);
    // v0 = a0 b0 c0 a1, v1 = b1 c1 a2 b2, v2 = c2 a3 b3 c3; each step one SSE shuffle.
    const Float4 ab23 = __builtin_shufflevector(v1, v2, 2, 3, 5, 6);
    const Float4 bc01 = __builtin_shufflevector(v0, v1, 1, 2, 4, 5);
    a = __builtin_shufflevector(v0, ab23, 0, 3, 4, 6);
    b = __builtin_shufflevector(bc01, ab23, 0, 2, 5, 7);
    c = __builtin_shufflevector(bc01, v2, 1, 3, 4, 7);
}

/// The inverse of LoadTriples: the lanes of a, b and c stored as four consecutive triples.
inline void StoreTriples(void* p, Float4 a, Float4 b, Float4 c) {
    const Float4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 bc01 = __builtin_shufflevector(b, c, 0, 4, 1, 5);
    const Float4 ca = __builtin_shufflevector(c, a, 0, 2, 5, 7);
    const Float4 bc3 = __builtin_shufflevector(b, c, 3, 3, 7, 7);
    const Float4 v0 = __builtin_shufflevector(ab01, ca, 0, 1, 4, 6);
    const Float4 v1 = __builtin_shufflevector(bc01, ab23, 2, 3, 4, 5);
    const Float4 v2 = __builtin_shufflevector(ca, bc3, 1, 3, 4, 6);
    auto* bytes = static_cast<unsigned char*>(p);
    std::memcpy(bytes, &v0, sizeof v0);
    std::memcpy(bytes + sizeof v0, &v1, sizeof v1);
    std::memcpy(bytes + 2 * sizeof v0, &v2, sizeof v2);
}

/// Four rows of four floats turned into four columns: afterwards a holds the first lanes of the
/// rows a, b, c, d as they were, b the second, and so on (the same call turns them back). Eight
/// SSE shuffles; a column never needed costs nothing once inlined.
inline void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
    const Float4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
    c = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
    d = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

/// The value `v` in every lane of T (float or Float4).
template <class T>
T Splat(float v) {
    if constexpr (sizeof(T) == sizeof(float))
        return v;
    else
        return T{v, v, v, v};
}

/// Whether a comparison holds for a float, or in any lane of a Float4.
inline bool Any(bool mask) { return mask; }
inline bool Any(Int4 mask) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

/// Whether a comparison holds in every lane of a Float4.
inline bool All(Int4 mask) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) == 0xf;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

/// Lane by lane `a > b ? a : b` and `a < b ? a : b`: b where the lanes are equal (zeros of either
/// sign) or either is NaN, as SSE's max and min do it, so both paths give the same bits.
inline Float4 Max(Float4 a, Float4 b) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(_mm_max_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#else
    return a > b ? a : b;
#endif
}
inline Float4 Min(Float4 a, Float4 b) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(_mm_min_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#else
    return a < b ? a : b;
#endif
}

/// The correctly rounded square root, for a float or each lane of a Float4 (the same bits).
inline float Sqrt(float v) { return std::sqrt(v); }
inline Float4 Sqrt(Float4 v) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#elif defined(__aarch64__)
    return reinterpret_cast<Float4>(vsqrtq_f32(reinterpret_cast<float32x4_t>(v)));
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

} // namespace engine
