#pragma once
#include <initializer_list>
#include <string_view>
#include <vector>

namespace engine {

class AssetReader;

/// One key of an AnimationCurve: the value at a time, and the slopes arriving and leaving.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

/// A keyframed curve: cubic Hermite between neighbouring keys, held constant before the first key
/// and after the last. An infinite tangent holds the left key's value up to the next key (a step).
/// Evaluation is a pure function of time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are kept sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// From (0, 0) to (1, 1) with slope 1: progress equals time.
    static AnimationCurve Linear(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);
    /// One value at every time.
    static AnimationCurve Constant(float value, float timeStart = 0, float timeEnd = 1);
    /// From (0, 0) to (1, 1), flat at both ends.
    static AnimationCurve EaseInOut(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);

    /// The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    /// Inserts a key in time order; a key at the same time as an existing one replaces it.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    std::size_t Length() const { return keys_.size(); }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

/// Reads a curve written in a settings asset as an array of keys, each an object with "time" and
/// "value" and optional "inTangent" and "outTangent" (0 when absent). A malformed field is reported
/// and the curve keeps what it had.
void ReadCurve(AssetReader& reader, std::string_view field, AnimationCurve& out);

} // namespace engine
