#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

// Least-significant-digit radix sort on the pair key, a byte at a time, skipping bytes every key
// shares (ids are small, so most are). A comparison sort of a few hundred random keys costs more
// than the rest of the sweep.
void SortByKey(std::vector<PairCandidate>& items, std::vector<PairCandidate>& scratch) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::uint64_t all = ~std::uint64_t(0), any = 0;
    for (const PairCandidate& c : items) {
        all &= c.key;
        any |= c.key;
    }
    const std::uint64_t varying = all ^ any;
    scratch.resize(n);
    std::vector<PairCandidate>* from = &items;
    std::vector<PairCandidate>* to = &scratch;
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0) continue;
        std::size_t count[257] = {};
        for (const PairCandidate& c : *from) ++count[((c.key >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const PairCandidate& c : *from) (*to)[count[(c.key >> shift) & 0xFF]++] = c;
        std::swap(from, to);
    }
    if (from != &items) items.swap(scratch);
}

} // namespace

void BroadPhase::Reserve(std::size_t colliders) {
    order_.reserve(colliders);
    sweep_.reserve(colliders);
    scratch_.reserve(colliders * 4);
}

void BroadPhase::Remove(std::uint32_t slot, std::uint32_t last) {
    order_.erase(std::find(order_.begin(), order_.end(), slot));
    if (slot != last) *std::find(order_.begin(), order_.end(), last) = slot;
}

void BroadPhase::Clear() {
    order_.clear();
    sweep_.clear();
}

void BroadPhase::FindPairs(const std::vector<PhysicsProxy>& proxies, std::vector<PairCandidate>& candidates) {
    candidates.clear();
    const std::size_t n = proxies.size();
    if (n < 2) return;

    // Sweep along the axis the colliders spread the most on; keep the current one unless another
    // is clearly better, so the order stays nearly sorted.
    glm::vec3 sum(0.0f), sum2(0.0f);
    std::size_t counted = 0;
    for (const PhysicsProxy& p : proxies) {
        if (!(p.shape.min.x <= p.shape.max.x)) continue;
        ++counted;
        const glm::vec3 c = (p.shape.min + p.shape.max) * 0.5f;
        sum += c;
        sum2 += c * c;
    }
    const float count = counted ? float(counted) : 1.0f;
    const glm::vec3 mean = sum / count;
    const glm::vec3 variance = sum2 / count - mean * mean;
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (variance[i] > variance[best]) best = i;
    if (variance[best] > variance[axis_] * 1.5f) axis_ = best;
    const int ax = axis_;

    sweep_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PhysicsProxy& p = proxies[order_[i]];
        sweep_[i] = {p.shape.min, p.shape.max, order_[i]};
    }
    for (std::size_t i = 1; i < n; ++i) {
        const SweepEntry e = sweep_[i];
        std::size_t j = i;
        while (j > 0 && sweep_[j - 1].min[ax] > e.min[ax]) {
            sweep_[j] = sweep_[j - 1];
            --j;
        }
        sweep_[j] = e;
    }
    for (std::size_t i = 0; i < n; ++i) order_[i] = sweep_[i].slot;

    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& e = sweep_[i];
        const float reach = e.max[ax];
        for (std::size_t j = i + 1; j < n; ++j) {
            const SweepEntry& f = sweep_[j];
            if (f.min[ax] > reach) break;
            if (f.min.x > e.max.x || f.max.x < e.min.x || f.min.y > e.max.y || f.max.y < e.min.y || f.min.z > e.max.z ||
                f.max.z < e.min.z)
                continue;
            const PhysicsProxy& p = proxies[e.slot];
            const PhysicsProxy& q = proxies[f.slot];
            // Parts of one object or one body never meet each other.
            if (p.object == q.object || (p.body && p.body == q.body)) continue;
            const bool trigger = p.trigger || q.trigger;
            // Solids respond only dynamic against static or kinematic.
            if (!trigger && p.dynamic == q.dynamic) continue;
            const bool pFirst = p.id < q.id;
            const std::uint32_t a = pFirst ? e.slot : f.slot;
            const std::uint32_t b = pFirst ? f.slot : e.slot;
            candidates.push_back({(std::uint64_t(proxies[a].id) << 32) | proxies[b].id, a, b, trigger});
        }
    }
    SortByKey(candidates, scratch_);
}

} // namespace engine
