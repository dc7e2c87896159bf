/*
 * Hands out one integer id per distinct name and one shared Material per path, both held in
 * function statics until the program exits.
 */
#include "engine/render/Material.h"

#include <map>
#include <vector>

namespace engine {

int PropertyToId(std::string_view name) {
    static std::map<std::string, int, std::less<>> ids;
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // Ids count up from 1, so 0 is never handed out.
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

Material* Material::Get(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Material>> materials;
    auto& slot = materials[path];
    if (!slot) slot = std::make_unique<Material>(path);
    return slot.get();
}

} // namespace engine
