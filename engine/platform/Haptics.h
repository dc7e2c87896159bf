#pragma once
#include <memory>
#include <utility>

#include "engine/platform/HapticsDevice.h"

namespace engine {

/// Where haptic requests go: the desktop device unless another one was installed.
class Haptics {
public:
    /// The installed device (a DesktopHapticsDevice until something else is installed).
    static HapticsDevice& Device();
    /// Replaces the device; nullptr puts the desktop device back.
    static HapticsDevice& Install(std::unique_ptr<HapticsDevice> device);
    /// Builds and installs a device of type D, returning it (tests keep the reference).
    template <class D, class... A>
    static D& Install(A&&... args) {
        auto device = std::make_unique<D>(std::forward<A>(args)...);
        D& ref = *device;
        Install(std::unique_ptr<HapticsDevice>(std::move(device)));
        return ref;
    }
};

} // namespace engine
