#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace Kestrun::Scripts::Systems::Gameplay {

/// How far along the road the crowd is, 0..1, raised every frame.
class ProgressChecker {
public:
    ProgressChecker(float start, float finish, engine::SceneObject* target);

    void Update();
    float Progress() const { return progress; }
    float Start() const { return start; }
    float Finish() const { return finish; }

    engine::Event<float> OnProgressUpdate;

private:
    const float start;
    const float finish;
    const engine::Ref<engine::SceneObject> target;
    float progress = 0;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
