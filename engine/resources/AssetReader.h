#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace engine {

class Template;
class Material;

/// Reads fields of one JSON object of a settings asset. Every problem is reported once through
/// the error log as "<file>: field '<path>' ..." and the target keeps its value.
class AssetReader {
public:
    /// `json` is an nlohmann::json object; kept opaque so this header stays light.
    AssetReader(std::string file, std::string path, const void* json);

    const std::string& File() const { return file_; }
    bool Has(std::string_view field) const;

    /// The smallest and the largest value a numeric field may hold, both included. Every numeric
    /// field states its range where the record reads it; a value outside is reported with file
    /// and field and the target keeps its value, so no setting can ask for a negative count or a
    /// billion objects.
    struct Range {
        double min;
        double max;
    };

    /// Each returns true when the field was there and taken; false when it is absent or was
    /// reported (the target is then unchanged).
    bool Read(std::string_view field, bool& out);
    bool Read(std::string_view field, int& out, Range range);
    bool Read(std::string_view field, float& out, Range range);
    bool Read(std::string_view field, double& out, Range range);
    bool Read(std::string_view field, std::string& out);
    /// Vectors: every component within the range.
    bool Read(std::string_view field, glm::vec2& out, Range range);
    bool Read(std::string_view field, glm::ivec2& out, Range range);
    bool Read(std::string_view field, glm::vec3& out, Range range);
    /// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    bool Read(std::string_view field, Color& out);
    bool Read(std::string_view field, std::vector<float>& out, Range range);
    bool Read(std::string_view field, std::vector<std::string>& out);
    /// A template named by its resource path.
    bool Read(std::string_view field, const Template*& out);
    /// A shared material named by its resource path.
    bool Read(std::string_view field, Material*& out);

    /// Calls `each` with a reader for every element of an array of objects.
    void ReadArray(std::string_view field, const std::function<void(AssetReader&)>& each);
    /// Calls `inner` with a reader for a nested object.
    void ReadObject(std::string_view field, const std::function<void(AssetReader&)>& inner);

    /// Another settings asset named by its resource path.
    template <class T>
    void ReadAsset(std::string_view field, std::shared_ptr<const T>& out);

    /// Reports a problem with a field (used by records with their own checks).
    void Report(std::string_view field, std::string_view problem) const;
    /// Whether the record looked for the field (so a field nobody asks for can be told apart).
    bool Asked(std::string_view field) const;

private:
    const void* Field(std::string_view field) const;
    // The value of a numeric JSON field within the range, or false after reporting it.
    bool InRange(std::string_view field, const void* value, Range range, bool whole, double& out) const;
    std::string file_;
    std::string path_;
    const void* json_;
    mutable std::vector<std::string> asked_;
};

} // namespace engine

#include "engine/resources/Resources.h"

namespace engine {
template <class T>
void AssetReader::ReadAsset(std::string_view field, std::shared_ptr<const T>& out) {
    std::string path;
    if (!Has(field)) return;
    Read(field, path);
    if (path.empty()) return;
    out = Resources::Load<T>(path);
}
} // namespace engine
