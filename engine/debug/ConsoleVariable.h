#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"

namespace engine {

/// A named integer the developer console shows and lets a developer change.
class ConsoleVariable {
public:
    ConsoleVariable(std::string name, std::int32_t defaultValue) : name_(std::move(name)), value_(defaultValue) {}
    ConsoleVariable(const ConsoleVariable&) = delete;
    ConsoleVariable& operator=(const ConsoleVariable&) = delete;

    const std::string& Name() const { return name_; }
    std::int32_t IntValue() const { return value_; }
    /// Raises OnChanged when the value differs.
    void SetIntValue(std::int32_t value) {
        if (value == value_) return;
        value_ = value;
        OnChanged.Invoke(*this);
    }

    Event<ConsoleVariable&> OnChanged;

private:
    std::string name_;
    std::int32_t value_;
};

} // namespace engine
