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
