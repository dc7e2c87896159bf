/*
 * Keeps the live lights in construction order, each adding itself when built and removing itself
 * when destroyed, so that Active returns the oldest one that is active and enabled.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<DirectionalLight*>& Registry() {
    static std::vector<DirectionalLight*> all;
    return all;
}
} // namespace

DirectionalLight::DirectionalLight() { Registry().push_back(this); }

DirectionalLight::~DirectionalLight() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

DirectionalLight* DirectionalLight::Active() {
    for (DirectionalLight* l : Registry())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

} // namespace engine
