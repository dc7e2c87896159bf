/*
 * Keeps a process-wide list of distinct reset functions and runs it backwards on request; entries
 * stay listed after a reset.
 */
#include "engine/core/Statics.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<Statics::ResetFn>& Registry() {
    static std::vector<Statics::ResetFn> fns;
    return fns;
}
} // namespace

void Statics::Register(ResetFn reset) {
    auto& fns = Registry();
    if (std::find(fns.begin(), fns.end(), reset) == fns.end()) fns.push_back(reset);
}

void Statics::ResetAll() {
    // Walks a copy, since a reset that registers another one could invalidate iterators into the
    // registry.
    auto fns = Registry();
    for (auto it = fns.rbegin(); it != fns.rend(); ++it) (*it)();
}

} // namespace engine
