#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

/// Sunlight shining along its object's forward axis. The first active one lights the scene;
/// without one the renderer uses RenderSettings' light.
class DirectionalLight : public Component {
public:
    DirectionalLight();
    ~DirectionalLight() override;

    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 0.5f;

    static DirectionalLight* Active();
};

} // namespace engine
