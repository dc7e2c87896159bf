#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"

namespace Kestrun::Scripts::Systems::Gameplay {

/// A persisted integer: every assignment is announced, then written to the save store.
class ValueTracker {
public:
    ValueTracker(std::string saveKey, std::int32_t defaultValue);

    std::int32_t Value() const { return value; }
    /// Stores, raises OnValueChanged, then writes (no equality test).
    void SetValue(std::int32_t newValue);
    /// Deletes the key, then assigns the default (which is written back).
    void Reset();

    const std::string& SaveKey() const { return saveKey; }
    std::int32_t DefaultValue() const { return defaultValue; }

    engine::Event<std::int32_t> OnValueChanged;

private:
    const std::string saveKey;
    const std::int32_t defaultValue;
    std::int32_t value = 0;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
