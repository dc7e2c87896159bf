#include "engine/render/MeshLibrary.h"

#include <map>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

struct Entry {
    MeshLibrary::Builder builder;
    std::unique_ptr<Mesh> mesh;
    bool built = false;
};

// Kept for the process, not reset with the statics: the renderers of later scenes and tests
// still hold the meshes.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

} // namespace

bool MeshLibrary::Register(const std::string& name, Builder builder) {
    if (!builder) return false;
    return Entries().try_emplace(name, Entry{std::move(builder), nullptr, false}).second;
}

Mesh* MeshLibrary::Find(std::string_view name) {
    auto& entries = Entries();
    const auto it = entries.find(name);
    if (it == entries.end()) return nullptr;
    Entry& e = it->second;
    if (!e.built) {
        e.built = true;
        e.mesh = e.builder();
    }
    return e.mesh.get();
}

bool MeshLibrary::Contains(std::string_view name) { return Entries().find(name) != Entries().end(); }

} // namespace engine
