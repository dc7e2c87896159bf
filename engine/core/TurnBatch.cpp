#include "engine/core/TurnBatch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Transform.h"

namespace engine {

void TurnBatch::Apply() {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Ground turns four at a time: the same operations as detail::GroundLookRotation in each lane
    // (square roots and divisions are correctly rounded either way), both of its branches worked
    // out and the right one picked per lane.
    for (; i + 4 <= count_; i += 4) {
        const Turn* t = &turns_[i];
        if (t[0].forward.y != 0.0f || t[1].forward.y != 0.0f || t[2].forward.y != 0.0f || t[3].forward.y != 0.0f) {
            for (std::size_t k = 0; k < 4; ++k) t[k].transform->SetForward(t[k].forward);
            continue;
        }
        const __m128 x = _mm_setr_ps(t[0].forward.x, t[1].forward.x, t[2].forward.x, t[3].forward.x);
        const __m128 z = _mm_setr_ps(t[0].forward.z, t[1].forward.z, t[2].forward.z, t[3].forward.z);
        const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(z, z)));
        const __m128 ahead = _mm_cmpge_ps(z, _mm_setzero_ps());
        // z >= 0: w = len + z; otherwise y = len - z.
        const __m128 a = _mm_or_ps(_mm_and_ps(ahead, _mm_add_ps(len, z)), _mm_andnot_ps(ahead, _mm_sub_ps(len, z)));
        const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.0f), len), a)));
        const __m128 ai = _mm_mul_ps(a, inverse);
        const __m128 xi = _mm_mul_ps(x, inverse);
        alignas(16) float qw[4], qy[4], lens[4];
        _mm_store_ps(qw, _mm_or_ps(_mm_and_ps(ahead, ai), _mm_andnot_ps(ahead, xi)));
        _mm_store_ps(qy, _mm_or_ps(_mm_and_ps(ahead, xi), _mm_andnot_ps(ahead, ai)));
        _mm_store_ps(lens, len);
        for (std::size_t k = 0; k < 4; ++k)
            t[k].transform->SetRotation(lens[k] < 1e-6f ? glm::quat(1, 0, 0, 0) : glm::quat(qw[k], 0.0f, qy[k], 0.0f));
    }
#endif
    for (; i < count_; ++i) turns_[i].transform->SetForward(turns_[i].forward);
    count_ = 0;
}

} // namespace engine
