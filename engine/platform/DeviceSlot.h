#pragma once
#include <memory>
#include <utility>

#include "engine/core/Statics.h"

namespace engine {

/// The one installed implementation of a platform interface (an SDK stand-in, a device): made
/// on first use when nothing was installed, replaced by Install, forgotten when statics reset.
template <class T>
class DeviceSlot {
public:
    template <class MakeDefault>
    static T& Get(MakeDefault makeDefault) {
        if (!Slot()) Set(makeDefault());
        return *Slot();
    }
    static void Set(std::shared_ptr<T> device) {
        Statics::Register(&Reset);
        Slot() = std::move(device);
    }

private:
    static std::shared_ptr<T>& Slot() {
        static std::shared_ptr<T> slot;
        return slot;
    }
    static void Reset() { Slot().reset(); }
};

} // namespace engine
