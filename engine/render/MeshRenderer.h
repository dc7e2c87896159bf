#pragma once
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Mesh;
class Material;
struct FigurePose;

/// Draws a shared mesh with a shared material at its object's placement. Plain data the game
/// sets; the renderer only reads it. Renderers of the same mesh and material draw together.
class MeshRenderer : public Component {
public:
    /// What the figure animation shows this frame; the game moves `phase` on every frame.
    struct Animation {
        /// Radians of the cycle; legs and arms swing with sin(phase).
        float phase = 0;
        /// 0 stands still, 1 is a full stride.
        float speed = 0;
        /// What the limbs do; none stands in the rest pose. Must outlive the renderer's use.
        const FigurePose* pose = nullptr;
    };

    MeshRenderer();
    ~MeshRenderer() override;

    Mesh* mesh = nullptr;
    Material* material = nullptr;
    bool visible = true;
    /// Blended with what is behind it (by the colour's alpha) and drawn after opaque objects.
    bool transparent = false;
    /// Radius of the soft round shadow under the object's origin (its feet), in its own units;
    /// 0 casts none.
    float shadowRadius = 0;
    Animation animation;

    /// Overrides a colour property of the material for this renderer only.
    void SetColor(int propertyId, const Color& color);
    void ClearColor(int propertyId);
    void ClearOverrides() { overrides_.clear(); }
    bool HasOverride(int propertyId) const;
    /// The renderer's colour for the property: its override, else the material's, else `fallback`.
    Color GetColor(int propertyId, const Color& fallback = Color::White()) const;

    /// Every live renderer, in no set order (the renderer skips the inactive ones).
    static const std::vector<MeshRenderer*>& All();

private:
    std::vector<std::pair<int, Color>> overrides_;
    std::size_t registryIndex_ = 0;
};

} // namespace engine
