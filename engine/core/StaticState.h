#pragma once
#include "engine/core/Statics.h"

namespace engine {

/// Process-wide state of a static service, made on first use and registered with `Statics` then,
/// so resetting the statics brings it back to a freshly made `T`.
template <class T>
class StaticState {
public:
    static T& Get() {
        static T state;
        static const bool registered = (Statics::Register(&Reset), true);
        (void)registered;
        return state;
    }
    static void Reset() { Get() = T{}; }
};

} // namespace engine
