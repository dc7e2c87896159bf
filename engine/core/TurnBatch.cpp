/*
 * Turns every waiting object in the order added, then empties the group for reuse.
 */
#include "engine/core/TurnBatch.h"

#include "engine/core/Transform.h"

namespace engine {

void TurnBatch::Apply() {
    for (std::size_t i = 0; i < count_; ++i) turns_[i].transform->SetForward(turns_[i].forward);
    count_ = 0;
}

} // namespace engine
