#pragma once
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

namespace detail {
std::uint32_t NextComponentTypeId();

/// Ids up to this bound have a lookup cache; later ones fall back to a plain dynamic_cast.
inline constexpr std::uint32_t kCachedComponentTypes = 512;

/// Per target type: for each component class id, whether it is a T and where the T part sits.
/// 0 = not asked yet, 2 = not a T, odd = offset * 2 + 1. Zero-initialised, so it costs no startup.
template <class T>
struct ComponentCastCache {
    static inline std::int32_t entries[kCachedComponentTypes]{};
};
} // namespace detail

/// A small id for each component class, handed out on first use (0 is never used).
template <class T>
std::uint32_t ComponentTypeId() {
    static const std::uint32_t id = detail::NextComponentTypeId();
    return id;
}

/// `dynamic_cast<T*>(c)` for a component, answered from a per-class cache after the first ask:
/// lookups by type run on every frame and a dynamic_cast compares type names.
template <class T, class C>
T* ComponentCast(C* c) {
    if (!c) return nullptr;
    const std::uint32_t id = c->TypeId();
    if (id == 0 || id >= detail::kCachedComponentTypes) return dynamic_cast<T*>(c);
    std::int32_t& entry = detail::ComponentCastCache<T>::entries[id];
    if (entry == 0) {
        T* t = dynamic_cast<T*>(c);
        entry = t ? static_cast<std::int32_t>(
                        (reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) * 2 + 1)
                  : 2;
    }
    if (entry == 2) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + (entry - 1) / 2);
}

} // namespace engine
