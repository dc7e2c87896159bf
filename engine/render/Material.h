#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Color.h"

namespace engine {

/// Identifiers of shader properties and animation parameters, computed once from their names.
int PropertyToId(std::string_view name);

/// A shared set of shader properties that renderers draw with. Writing a colour changes every
/// renderer that uses the material; per-renderer overrides go through the renderer instead.
class Material {
public:
    explicit Material(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void SetColor(int propertyId, const Color& color) { colors_[propertyId] = color; }
    Color GetColor(int propertyId, const Color& fallback = Color::White()) const {
        auto it = colors_.find(propertyId);
        return it == colors_.end() ? fallback : it->second;
    }
    bool HasColor(int propertyId) const { return colors_.count(propertyId) != 0; }
    void SetFloat(int propertyId, float value) { floats_[propertyId] = value; }
    float GetFloat(int propertyId, float fallback = 0) const {
        auto it = floats_.find(propertyId);
        return it == floats_.end() ? fallback : it->second;
    }

    /// The shared material of a resource path, created on first request.
    static Material* Get(const std::string& path);

private:
    std::string name_;
    std::unordered_map<int, Color> colors_;
    std::unordered_map<int, float> floats_;
};

} // namespace engine
