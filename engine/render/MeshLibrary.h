#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Mesh;

/// Meshes by name, for what a game authors: it registers a builder under a name, and the mesh is
/// built on first use and kept for the process (the renderer keys its GPU copy by the mesh, so a
/// mesh must outlive every frame that draws it). The engine's own solids are in Meshes.
class MeshLibrary {
public:
    using Builder = std::function<std::unique_ptr<Mesh>()>;

    /// Registers `builder` under `name`; false, and the first registration kept, when the name is
    /// taken or the builder is empty.
    static bool Register(const std::string& name, Builder builder);
    /// The mesh registered under `name`, built now if this is its first use; nullptr when no
    /// builder has that name or the builder made nothing.
    static Mesh* Find(std::string_view name);
    static bool Contains(std::string_view name);
};

} // namespace engine
