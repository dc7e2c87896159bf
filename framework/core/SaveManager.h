/*
 * Chooses the store call for a value from its C++ type at compile time, so the template argument
 * settles the stored form. Save and Load branch over the same four types and work on the same
 * default store, which they fetch anew in each call.
 */
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/save/SaveStore.h"

namespace Corvel::Scripts::Systems::SaveSystem {

/// The one door to persistent storage: typed values under text keys in the default store.
class SaveManager {
public:
    // T is deduced from the argument unless it is named: 5.0 is stored as a double and 5.0f as a
    // float. Naming it, as in Save<double>, keeps the form independent of how the argument is
    // written.
    template <class T>
    static void Save(const std::string& identifier, T value) {
        auto& store = engine::SaveStore::Default();
        if constexpr (std::is_same_v<T, bool>)
            store.SetBool(identifier, value);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            store.SetInt(identifier, value);
        else if constexpr (std::is_same_v<T, float>)
            store.SetFloat(identifier, value);
        else {
            // Depends on T, so it fails only when this branch is instantiated with another type; a
            // 64-bit integer stops the build here instead of being narrowed silently.
            static_assert(std::is_same_v<T, double>, "bool, int32, float or double");
            store.SetDouble(identifier, value);
        }
    }

    // Use the T the value was saved with, since each type has its own getter; defaultValue is
    // handed to that getter.
    template <class T>
    static T Load(const std::string& identifier, T defaultValue) {
        auto& store = engine::SaveStore::Default();
        if constexpr (std::is_same_v<T, bool>)
            return store.GetBool(identifier, defaultValue);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return store.GetInt(identifier, defaultValue);
        else if constexpr (std::is_same_v<T, float>)
            return store.GetFloat(identifier, defaultValue);
        else {
            static_assert(std::is_same_v<T, double>, "bool, int32, float or double");
            return store.GetDouble(identifier, defaultValue);
        }
    }

    static void Delete(const std::string& identifier) { engine::SaveStore::Default().Delete(identifier); }
    static void DeleteAll() { engine::SaveStore::Default().DeleteAll(); }
    static bool Exists(const std::string& identifier) { return engine::SaveStore::Default().Has(identifier); }
};

} // namespace Corvel::Scripts::Systems::SaveSystem
