/*
 * Tracks the live renderers in one list shared by the process, and resolves a renderer's colour
 * from its own overrides before the material's.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Material.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
} // namespace

MeshRenderer::MeshRenderer() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

// The last entry moves into the freed slot and has its index updated, since its own destructor
// relies on it. From A, B, C, destroying A leaves C, B.
MeshRenderer::~MeshRenderer() {
    // Swap-remove keeps teardown of thousands of units linear.
    auto& all = Registry();
    MeshRenderer* last = all.back();
    all[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    all.pop_back();
}

// Creating or destroying a renderer changes this list, so neither may happen while walking it.
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

// Updating in place keeps one entry per id, so ClearColor can stop at its first match.
void MeshRenderer::SetColor(int propertyId, const Color& color) {
    for (auto& [id, c] : overrides_)
        if (id == propertyId) {
            c = color;
            return;
        }
    overrides_.emplace_back(propertyId, color);
}

void MeshRenderer::ClearColor(int propertyId) {
    for (auto it = overrides_.begin(); it != overrides_.end(); ++it)
        if (it->first == propertyId) {
            overrides_.erase(it);
            return;
        }
}

bool MeshRenderer::HasOverride(int propertyId) const {
    for (const auto& o : overrides_)
        if (o.first == propertyId) return true;
    return false;
}

Color MeshRenderer::GetColor(int propertyId, const Color& fallback) const {
    for (const auto& [id, c] : overrides_)
        if (id == propertyId) return c;
    return material ? material->GetColor(propertyId, fallback) : fallback;
}

} // namespace engine
