#include "game/crowds/UnitSpeedBatch.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/anim/Animator.h"
#include "game/crowds/Unit.h"

namespace Kestrun::Scripts::Systems::Crowds {

void UnitSpeedBatch::Apply() {
    alignas(16) std::array<float, GroupSize> speeds;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Square root and division are correctly rounded in both forms, so the lanes match the scalar
    // path bit for bit.
    for (; i + 4 <= count_; i += 4)
        _mm_store_ps(&speeds[i], _mm_div_ps(_mm_sqrt_ps(_mm_load_ps(&moved_[i])), _mm_load_ps(&divisors_[i])));
#endif
    for (; i < count_; ++i) speeds[i] = std::sqrt(moved_[i]) / divisors_[i];
    for (i = 0; i < count_; ++i) animators_[i]->SetFloat(Unit::Speed, speeds[i]);
    count_ = 0;
}

} // namespace Kestrun::Scripts::Systems::Crowds
