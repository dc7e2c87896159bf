/*
 * Keeps a process-wide list of the live WorldText objects: the constructor adds its object, and
 * the destructor takes it out again.
 */
#include "engine/render/WorldText.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<WorldText*>& Registry() {
    static std::vector<WorldText*> all;
    return all;
}
} // namespace

WorldText::WorldText() { Registry().push_back(this); }

WorldText::~WorldText() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<WorldText*>& WorldText::All() { return Registry(); }

} // namespace engine
