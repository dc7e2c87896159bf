/*
 * Stores keys sorted by time and interpolates between the two that surround the asked time. Both
 * key constructors sort, and AddKey inserts in place, so Evaluate can use binary search without
 * checking the order. ReadCurve gathers keys from an asset and replaces the target curve only once
 * the whole array has been read.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/AssetReader.h"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Slope is value per unit of time: (0, 0) to (2, 4) gives 2. Equal times would divide by zero,
    // so they get 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, 0, slope}, {t1, v1, slope, 0}};
}

AnimationCurve AnimationCurve::Constant(float value, float t0, float t1) {
    return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

void AnimationCurve::Sort() {
    // Stable, so keys that share a time keep their given order, which decides the values on either
    // side of the jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Written as a negated test so that a NaN time also ends here, with the first value, instead
    // of reaching the search.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // The segment whose right key is the first one past `time`.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave time strictly between the first and last key, so right is neither
    // begin nor end and right - 1 exists.
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    if (!(dt > 0)) return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    // s runs from 0 to 1 across the segment. Tangents are slopes over time, so dt rescales them to
    // s. Keys (0, 0) and (1, 1) with flat tangents give 0.15625 at time 0.25.
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {
// Curves are authored in small numbers; the range only keeps out the absurd.
constexpr AssetReader::Range kKeyRange{-1e6, 1e6};
} // namespace

void ReadCurve(AssetReader& reader, std::string_view field, AnimationCurve& out) {
    if (!reader.Has(field)) return;
    std::vector<Keyframe> keys;
    bool complete = true;
    reader.ReadArray(field, [&](AssetReader& key) {
        for (const char* required : {"time", "value"}) {
            if (!key.Has(required)) {
                key.Report(required, "is missing from the key");
                // Returning leaves only this key, so later ones are still checked; the flag then
                // rejects the whole curve at the end.
                complete = false;
                return;
            }
        }
        Keyframe k;
        if (!key.Read("time", k.time, kKeyRange) || !key.Read("value", k.value, kKeyRange)) {
            complete = false;
            return;
        }
        key.Read("inTangent", k.inTangent, kKeyRange);
        key.Read("outTangent", k.outTangent, kKeyRange);
        keys.push_back(k);
    });
    if (complete && !keys.empty()) out = AnimationCurve(std::move(keys));
}

} // namespace engine
