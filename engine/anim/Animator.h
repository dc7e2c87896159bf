#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// A named animation of a controller and its length in seconds.
struct AnimationClip {
    std::string name;
    float length = 0.0f;
};

/// An animation controller's parameters (float, bool, int, trigger) addressed by integer ids
/// made from their names once, plus the controller's clip list. Gameplay writes parameters; a
/// renderer reads them and consumes triggers.
class alignas(64) Animator : public Component {
public:
    /// A character's parameters fit inside the animator, so setting one never allocates and a
    /// write reaches no further than the animator; any beyond this many move to the heap.
    static constexpr std::size_t kInlineParameters = 8;
    enum class ParameterType : std::uint8_t { Float, Int, Bool, Trigger };
    struct Parameter {
        int id = 0;
        ParameterType type = ParameterType::Float;
        float floatValue = 0.0f;
        int intValue = 0;
        /// The bool's value, or whether the trigger is set.
        bool boolValue = false;
    };

    /// The id of a parameter name (32-bit FNV-1a). Usable in constant expressions, so ids can be
    /// static members resolved once: `static constexpr int Speed = Animator::StringToHash("Speed");`
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    /// Setting a parameter creates it with that type (or retypes it). Reading one that does not
    /// exist, or exists with another type, gives 0 / false.
    void SetFloat(int id, float value) {
        // An existing float is set in place: a character's animator is written every frame.
        for (auto& p : Data())
            if (p.id == id) {
                if (p.type != ParameterType::Float) break;
                p.floatValue = value;
                return;
            }
        Ensure(id, ParameterType::Float).floatValue = value;
    }
    /// Where a float parameter written every frame was last found, kept by its writer (one slot
    /// for one id). It holds while the animator's parameters stay as they were: no parameter
    /// added or retyped since.
    struct FloatSlot {
        float* value = nullptr;
        std::uint64_t layout = 0;
        int id = 0;
    };
    /// SetFloat for a parameter written every frame: the list is searched only when the slot
    /// no longer holds.
    void SetFloat(int id, float value, FloatSlot& slot) {
        if (slot.layout == layout_ && slot.id == id) {
            *slot.value = value;
            return;
        }
        SetFloat(id, value);
        slot = {&Find(id)->floatValue, layout_, id};
    }
    float GetFloat(int id) const;
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    /// A trigger stays set until it is consumed or reset.
    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool IsTriggerSet(int id) const;
    /// True once per SetTrigger: reads and clears the trigger.
    bool ConsumeTrigger(int id);

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

    /// Whether a parameter with this id exists (of any type).
    bool HasParameter(int id) const;
    /// Every parameter in the order they were first set.
    std::span<const Parameter> Parameters() const {
        return {count_ <= kInlineParameters ? inline_.data() : spill_.data(), count_};
    }

    /// Playback speed multiplier for the renderer; 1 by default.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    /// The controller's clip list, in authored order.
    void AddClip(std::string name, float length);
    const std::vector<AnimationClip>& Clips() const { return clips_; }

private:
    static std::uint64_t NextLayout();
    Parameter* Find(int id);
    const Parameter* Find(int id) const;
    Parameter& Ensure(int id, ParameterType type);

    std::span<Parameter> Data() { return {count_ <= kInlineParameters ? inline_.data() : spill_.data(), count_}; }

    std::uint32_t count_ = 0;
    // What a write reads shares a cache line (the animator is aligned to one) with the first
    // parameters. The layout changes whenever a parameter is added or retyped, to a value no
    // animator has had before, so a slot taken from one animator, or before a change, never
    // matches.
    std::uint64_t layout_ = NextLayout();
    std::array<Parameter, kInlineParameters> inline_{};
    // Every parameter once there are more than fit inline (parameters are never removed).
    std::vector<Parameter> spill_;
    std::vector<AnimationClip> clips_;
    float speed_ = 1.0f;
};

} // namespace engine
