#pragma once
#include <cstdint>

namespace engine {
class AssetReader;
class Template;
} // namespace engine

namespace Corvel::Scripts::Systems::PoolingSystem {

/// One pre-fill entry: which template to pool at launch and how many clones to make.
class PoolSettings {
public:
    const engine::Template* Original() const { return original; }
    void SetOriginal(const engine::Template* value) { original = value; }
    std::int32_t Amount() const { return amount; }

    /// Reads {"original": "<template path>", "amount": n}.
    void Read(engine::AssetReader& reader);

    const engine::Template* original = nullptr;
    std::int32_t amount = 0;
};

} // namespace Corvel::Scripts::Systems::PoolingSystem
