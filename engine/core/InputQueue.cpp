/*
 * Swaps two lists instead of copying, so a taken list holds only until the next Take.
 */
#include "engine/core/InputQueue.h"

namespace engine {

const std::vector<InputEvent>& InputQueue::Take() {
    taken_.clear();
    taken_.swap(pending_);
    return taken_;
}

} // namespace engine
