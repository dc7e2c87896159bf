#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/GL.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/FigurePose.h"
#include "engine/render/Font.h"
#include "engine/render/ImpostorAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/UIBatch.h"
#include "engine/render/WorldText.h"

namespace engine {
namespace {

/// What the scene shader reads per instance (see BuiltinShaders.cpp).
struct Instance {
    glm::vec4 rows[3];
    glm::vec4 color;
    glm::vec4 legArm; // cos, sin of the legs' turn; cos, sin of the arm of swing +1
    glm::vec4 armBob; // cos, sin of the arm of swing -1; the bob
};
static_assert(sizeof(Instance) == 96);

float SwingAngle(const LimbSwing& l, float phase, float stride) {
    return l.rest + l.amplitude * (l.withStride ? stride : 1.0f) * std::sin(l.frequency * phase + l.shift);
}

/// The figure's pose, once per instance, so the vertices need no trigonometry.
Instance MakeInstance(const glm::mat4& model, const Color& color, const MeshRenderer::Animation& a) {
    Instance inst;
    for (int r = 0; r < 3; ++r) inst.rows[r] = {model[0][r], model[1][r], model[2][r], model[3][r]};
    inst.color = color.ToVec4();
    const FigurePose* pose = a.pose;
    if (!pose) {
        inst.legArm = {1, 0, 1, 0};
        inst.armBob = {1, 0, 0, 0};
        return inst;
    }
    const float stride = std::clamp(a.speed, 0.0f, pose->maxStride);
    const float leg = SwingAngle(pose->legs, a.phase, stride);
    const float arm0 = SwingAngle(pose->arms[0], a.phase, stride), arm1 = SwingAngle(pose->arms[1], a.phase, stride);
    inst.legArm = {std::cos(leg), std::sin(leg), std::cos(arm0), std::sin(arm0)};
    inst.armBob = {std::cos(arm1), std::sin(arm1), stride * pose->bob * std::abs(std::cos(a.phase)), 0};
    if (pose->lean != 0.0f && stride > 0.0f) {
        // Tilting about the local X axis at the feet mixes the up and forward columns.
        const float c = std::cos(pose->lean * stride), s = std::sin(pose->lean * stride);
        for (int r = 0; r < 3; ++r) {
            const float up = inst.rows[r][1], forward = inst.rows[r][2];
            inst.rows[r][1] = up * c + forward * s;
            inst.rows[r][2] = forward * c - up * s;
        }
    }
    return inst;
}

/// Where a vertex of `v` lands under `inst`: the pose as the figure shaders move it, then the
/// placement. The pictures' extents come from this, so it must move vertices as they do.
glm::vec3 PosedPosition(const MeshVertex& v, const Instance& inst) {
    glm::vec3 p = v.position;
    if (v.limb.w > 0.5f) {
        const glm::vec2 turn = v.limb.w < 1.5f   ? glm::vec2(inst.legArm.x, inst.legArm.y * v.limb.x)
                               : v.limb.x > 0.0f ? glm::vec2(inst.legArm.z, inst.legArm.w)
                                                 : glm::vec2(inst.armBob.x, inst.armBob.y);
        const glm::vec2 d(p.y - v.limb.y, p.z - v.limb.z);
        p.y = v.limb.y + d.x * turn.x - d.y * turn.y;
        p.z = v.limb.z + d.x * turn.y + d.y * turn.x;
    }
    p.y += inst.armBob.z;
    const glm::vec4 local(p, 1.0f);
    return {glm::dot(inst.rows[0], local), glm::dot(inst.rows[1], local), glm::dot(inst.rows[2], local)};
}

/// The pictures of far figures: one atlas of square cells, each a figure in one pose step seen
/// along one view step. The steps are fine enough that a figure a few dozen pixels tall shows no
/// jump between them; a cell holds a texel for each pixel of such a figure where pictures begin.
constexpr int kAtlasTexels = 1024;
constexpr int kCellTexels = 48;
constexpr int kCellsPerRow = kAtlasTexels / kCellTexels;
constexpr int kPhaseSteps = 16;               // over the cycle
constexpr int kStrideSteps = 3;               // from standing to the full stride
constexpr int kTurnSteps = 16;                // of the figure's heading against the view
constexpr float kElevationStep = 0.05235988f; // 3 degrees of the view's height
/// Nearer the vertical than this the view has no up to stand a picture on.
constexpr float kMaxElevation = 1.3962634f; // 80 degrees
constexpr float kTwoPi = 6.2831853f;

/// `angle` to the nearest of `steps` steps around the circle.
int CircleStep(float angle, int steps) {
    const long step = std::lround(angle / (kTwoPi / static_cast<float>(steps)));
    return static_cast<int>(((step % steps) + steps) % steps);
}

/// The angle of `step` of `steps` around the circle.
float StepAngle(int step, int steps) { return static_cast<float>(step) * kTwoPi / static_cast<float>(steps); }

/// The atlas texel a cell starts at, and the atlas place of its centre (0 to 1 across).
glm::ivec2 CellCorner(int cell) { return glm::ivec2(cell % kCellsPerRow, cell / kCellsPerRow) * kCellTexels; }
glm::vec2 CellCenter(int cell) {
    return (glm::vec2(CellCorner(cell)) + static_cast<float>(kCellTexels) * 0.5f) / static_cast<float>(kAtlasTexels);
}

/// The world-to-view turn for a view from `height` steps of elevation above the horizon, looking
/// along -Z: rows are the picture's right, its up and the way to the eye.
glm::mat4 ViewFromHeight(int height) {
    const float elevation = static_cast<float>(height) * kElevationStep;
    const float c = std::cos(elevation), s = std::sin(elevation);
    glm::mat4 m(1.0f);
    // Columns: where the world's X, Y and Z go.
    m[0] = {-1, 0, 0, 0};
    m[1] = {0, c, s, 0};
    m[2] = {0, -s, c, 0};
    return m;
}

/// What the impostor shader reads per instance (see BuiltinShaders.cpp).
struct ImpostorInstance {
    glm::vec4 center; // the picture's centre in the world, the instance's scale
    glm::vec4 rect;   // the picture's extent in the mesh's units: left, bottom, right, top
    glm::vec4 cell;   // the atlas place of the centre, the atlas span of one unit
    glm::vec4 color;
};
static_assert(sizeof(ImpostorInstance) == 64);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

/// Which build of the scene shader draws an instance (see BuiltinShaders.cpp).
enum SceneProgramKind : int { FacetFog = 0, PixelFog = 1, SceneProgramCount = 2 };

struct GroupKey {
    const Mesh* mesh;
    const Material* material;
    int program;
    bool operator==(const GroupKey&) const = default;
};
struct GroupKeyHash {
    std::size_t operator()(const GroupKey& k) const {
        return (std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material)) * 2u +
               static_cast<std::size_t>(k.program);
    }
};

struct Group {
    const Mesh* mesh = nullptr;
    int program = FacetFog;
    std::vector<Instance> instances;
    std::vector<std::pair<float, std::uint32_t>> order; // squared distance, instance
    float nearest = 0;
};

struct Transparent {
    float distance;
    const Mesh* mesh;
    const Material* material;
    int program;
    Instance instance;
};

/// Decides per instance whether one fog value per facet looks the same as fog per pixel.
struct FogRange {
    bool enabled;
    float top, bottom, start, end;
    glm::vec3 eye, forward;
    bool facetFogReady;

    static float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
    float Height(float y) const { return Clamp01((top - y) / std::max(top - bottom, 0.001f)); }
    float Depth(float w) const {
        const float f = Clamp01((w - start) / std::max(end - start, 0.001f));
        return f * f;
    }

    /// `center`, `radius`: a sphere holding every pose; `lowest`, `highest`: the world heights of
    /// the rest pose's bounds.
    int ProgramFor(const glm::vec3& center, float radius, float lowest, float highest) const {
        if (!facetFogReady) return PixelFog; // exact everywhere, only dearer
        if (!enabled) return FacetFog;
        const float depth = glm::dot(center - eye, forward);
        // Within an object the distance fog must stay within a step of 1/64 (at most four levels
        // of 255 against the fog colour). Height fog changes only down the sides of what reaches
        // below the road, seen edge-on or hidden by the kerbs, so steps up to 1/8 pass there.
        const bool depthSteady = Depth(depth + radius) - Depth(depth - radius) <= 1.0f / 64.0f;
        const bool heightSteady = Height(lowest) - Height(highest) <= 1.0f / 8.0f;
        return depthSteady && heightSteady ? FacetFog : PixelFog;
    }
};

/// The lowest and highest world height of a mesh's rest bounds under `model`.
std::pair<float, float> HeightRange(const Mesh& mesh, const glm::mat4& model) {
    const glm::vec3 c = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f, h = (mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f;
    const float y = (model * glm::vec4(c, 1.0f)).y;
    const float reach = std::abs(model[0].y) * h.x + std::abs(model[1].y) * h.y + std::abs(model[2].y) * h.z;
    return {y - reach, y + reach};
}

glm::vec3 ToVec3(const Color& c) { return {c.r, c.g, c.b}; }

/// `model` turned about its own up axis so that its +Z looks at `eye`; place and scales kept.
glm::mat4 FacingCamera(const glm::mat4& model, const glm::vec3& eye) {
    const glm::vec3 up(model[1]);
    const float upLength = glm::length(up);
    if (upLength <= 0.0f) return model;
    const glm::vec3 u = up / upLength;
    glm::vec3 toEye = eye - glm::vec3(model[3]);
    toEye -= u * glm::dot(toEye, u);
    const float along = glm::length(toEye);
    if (along <= 1e-6f) return model; // straight above: any turn faces it as well
    const glm::vec3 forward = toEye / along;
    glm::mat4 m = model;
    // Left-handed axes: right = up x forward.
    m[0] = glm::vec4(glm::cross(u, forward) * glm::length(glm::vec3(model[0])), 0.0f);
    m[2] = glm::vec4(forward * glm::length(glm::vec3(model[2])), 0.0f);
    return m;
}

/// The six planes of the view volume, normalised, pointing inward.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool Sees(const glm::vec3& center, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
        return true;
    }
    /// The box `min`..`max` placed by `model`: false when it lies wholly outside one plane.
    bool Sees(const glm::mat4& model, const glm::vec3& min, const glm::vec3& max) const {
        const glm::vec3 center(model * glm::vec4((min + max) * 0.5f, 1.0f));
        const glm::vec3 half = (max - min) * 0.5f;
        const glm::vec3 axes[3] = {glm::vec3(model[0]) * half.x, glm::vec3(model[1]) * half.y,
                                   glm::vec3(model[2]) * half.z};
        for (const auto& p : planes) {
            const glm::vec3 n(p);
            const float reach = std::abs(glm::dot(n, axes[0])) + std::abs(glm::dot(n, axes[1])) +
                                std::abs(glm::dot(n, axes[2]));
            if (glm::dot(n, center) + p.w < -reach) return false;
        }
        return true;
    }
};

/// A particle's placement: tumbling about an axis of its own, shrinking away over the last
/// part of its life.
glm::mat4 ParticleModel(const Particle& p, float spin) {
    constexpr float kShrinkFrom = 0.6f; // of the lifetime
    const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    const float size = p.size * std::min(1.0f, (1.0f - life) / (1.0f - kShrinkFrom));
    std::uint32_t h = p.id * 0x9E3779B9u + 0x7F4A7C15u;
    auto next = [&h] {
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return static_cast<float>(h & 0xFFFFu) / 65535.0f;
    };
    glm::vec3 axis(next() - 0.5f, next() - 0.5f, next() - 0.5f);
    axis = glm::length(axis) > 0.01f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    const float angle = next() * 6.2831853f + p.age * spin * 6.2831853f;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position);
    m = glm::rotate(m, angle, axis);
    return glm::scale(m, glm::vec3(size));
}

} // namespace

struct Renderer::Impl {
    bool gles = false;
    struct SceneProgram {
        std::unique_ptr<ShaderProgram> program;
        GLint viewProj, lightDir, lightColor, ambientSky, ambientGround, fogColor, fog, fogAmount;
    };
    SceneProgram scene[SceneProgramCount];
    bool CompileScene(int kind, std::string* error);
    std::unique_ptr<ShaderProgram> shape;
    GLint shapeTransform = -1, shapeFont = -1;
    std::unique_ptr<ShaderProgram> shadowProgram;
    GLint shadowTransform = -1;

    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    GLuint instanceBuffer = 0;
    GLuint shapeVao = 0, shapeVbo = 0, shapeIbo = 0;
    GLuint fontTexture = 0;
    const Font* font = nullptr;

    std::unordered_map<GroupKey, std::size_t, GroupKeyHash> groupIndex;
    std::vector<Group> groups;
    std::vector<std::size_t> drawOrder;
    std::vector<Transparent> transparent;
    struct Shadow {
        glm::vec3 position;
        float radius;
        float distance; // from the camera
    };
    std::vector<Shadow> shadows;
    std::vector<UIVertex> shadowVertices;
    std::vector<std::uint32_t> shadowIndices;
    std::vector<Instance> upload;
    std::vector<Font::Quad> quads;
    RenderStats stats;

    // Far figures as pictures (see kAtlasTexels). Off until their programs are compiled and the
    // atlas can be drawn into; until then, and whenever the atlas is full, figures draw as meshes.
    struct ImpostorProgram {
        std::unique_ptr<ShaderProgram> program;
        GLint viewProj, eye, fog, fogColor, fogAmount, atlas;
    } impostor;
    struct BakeProgram {
        std::unique_ptr<ShaderProgram> program;
        GLint lightDir, up, lightColor, ambientSky, ambientGround;
    } impostorBake;
    /// The light the pictures were baked in; another forgets them all.
    struct Light {
        glm::vec3 direction, color, sky, ground;
        bool operator==(const Light&) const = default;
    } bakedLight{};
    GLuint atlasTexture = 0, atlasDepth = 0, atlasFramebuffer = 0;
    GLuint impostorVao = 0, impostorQuad = 0, impostorQuadIndices = 0, impostorBuffer = 0;
    ImpostorAtlas cells{kCellsPerRow * kCellsPerRow};
    /// The atlas place of each cell's picture: its extent in the mesh's units.
    std::vector<glm::vec4> cellRects = std::vector<glm::vec4>(static_cast<std::size_t>(cells.Capacity()));
    /// A mesh in one pose, and the texels a unit of it takes so that every pose fits its cell.
    struct ImpostorKind {
        std::uint64_t meshId; // not the address, which a later mesh may reuse
        const Mesh* mesh;
        FigurePose pose;
        bool posed;
        float texelsPerUnit;
    };
    std::vector<ImpostorKind> kinds;
    struct Bake {
        const Mesh* mesh;
        int cell;
        int azimuth, height; // the view's steps
        Instance instance;
    };
    std::vector<Bake> bakes;
    std::vector<std::pair<float, ImpostorInstance>> impostors; // squared distance, instance
    std::vector<ImpostorInstance> impostorUpload;

    bool ImpostorsReady() const { return atlasFramebuffer != 0; }

    ~Impl() {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &shapeVao);
        glDeleteBuffers(1, &shapeVbo);
        glDeleteBuffers(1, &shapeIbo);
        if (fontTexture) glDeleteTextures(1, &fontTexture);
        if (atlasTexture) glDeleteTextures(1, &atlasTexture);
        if (atlasDepth) glDeleteRenderbuffers(1, &atlasDepth);
        if (atlasFramebuffer) glDeleteFramebuffers(1, &atlasFramebuffer);
        if (impostorVao) glDeleteVertexArrays(1, &impostorVao);
        const GLuint buffers[] = {impostorQuad, impostorQuadIndices, impostorBuffer};
        for (const GLuint b : buffers)
            if (b) glDeleteBuffers(1, &b);
    }

    bool CreateImpostors(std::string* error);

    /// The kind for `mesh` in `pose` (compared by value: a pose may be rebuilt in place); -1 when
    /// there are too many to key.
    int KindOf(const Mesh& mesh, const FigurePose* pose) {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].meshId == mesh.Id() && kinds[i].posed == (pose != nullptr) &&
                (!pose || kinds[i].pose == *pose))
                return static_cast<int>(i);
        if (kinds.size() >= 4096) return -1;
        ImpostorKind k{mesh.Id(), &mesh, pose ? *pose : FigurePose{}, pose != nullptr, 0};
        // A posed vertex stays within the radius of the centre; the lean turns the whole figure
        // about its feet, moving the centre along an arc; the bob lifts it.
        const glm::vec3 c = mesh.BoundsCenter();
        float reach = mesh.BoundsRadius();
        if (pose) {
            const float stride = std::max(pose->maxStride, 0.0f);
            reach += glm::length(c) * std::min(std::abs(pose->lean) * stride, 3.1415927f) +
                     std::abs(pose->bob) * stride;
        }
        k.texelsPerUnit = (static_cast<float>(kCellTexels) * 0.5f - 1.0f) / std::max(reach, 1e-3f);
        kinds.push_back(k);
        return static_cast<int>(kinds.size() - 1);
    }

    /// Puts an instance of `mesh` among the pictures; false when it must be drawn as the mesh
    /// (not upright, seen from nearly straight above, or no cell free).
    bool AddImpostor(const Mesh& mesh, const glm::mat4& model, float scale, const Color& color,
                     const MeshRenderer::Animation& a, const glm::vec3& eye) {
        const glm::vec3 up(model[1]);
        const glm::vec3 center(model * glm::vec4(mesh.BoundsCenter(), 1.0f));
        const float distance2 = glm::dot(eye - center, eye - center);
        if (up.y < 0.995f * glm::length(up) || distance2 <= 0.0f) return false;
        const glm::vec3 toEye = (eye - center) / std::sqrt(distance2);
        const float elevation = std::asin(std::clamp(toEye.y, -1.0f, 1.0f));
        if (std::abs(elevation) > kMaxElevation) return false;
        const int kind = KindOf(mesh, a.pose);
        if (kind < 0) return false;
        // The view's way round and the figure's heading against it: the picture is lit as the
        // figure stands in the world.
        const float azimuth = std::atan2(toEye.x, toEye.z), heading = std::atan2(model[2].x, model[2].z);
        const int around = CircleStep(azimuth, kTurnSteps);
        const int turn = CircleStep(heading - StepAngle(around, kTurnSteps), kTurnSteps);
        const int height = static_cast<int>(std::lround(elevation / kElevationStep));
        int phase = 0, stride = 0;
        if (a.pose) {
            phase = CircleStep(a.phase, kPhaseSteps);
            if (a.pose->maxStride > 0)
                stride = static_cast<int>(
                    std::lround(std::clamp(a.speed, 0.0f, a.pose->maxStride) / a.pose->maxStride * kStrideSteps));
        }
        const std::uint64_t key = static_cast<std::uint64_t>(kind) << 40 | static_cast<std::uint64_t>(around) << 32 |
                                  static_cast<std::uint64_t>(stride) << 24 | static_cast<std::uint64_t>(phase) << 16 |
                                  static_cast<std::uint64_t>(turn) << 8 | static_cast<std::uint64_t>(height + 64);
        bool fresh = false;
        const int cell = cells.Find(key, fresh);
        if (cell < 0) return false;
        const ImpostorKind& k = kinds[static_cast<std::size_t>(kind)];
        if (fresh) {
            MeshRenderer::Animation stepped;
            stepped.pose = a.pose;
            stepped.phase = StepAngle(phase, kPhaseSteps);
            stepped.speed = a.pose ? static_cast<float>(stride) / kStrideSteps * a.pose->maxStride : 0.0f;
            QueueBake(k, cell, around, height, StepAngle(turn, kTurnSteps), stepped);
        }
        const float span = k.texelsPerUnit / kAtlasTexels;
        ImpostorInstance inst;
        inst.center = glm::vec4(center, scale);
        inst.rect = cellRects[static_cast<std::size_t>(cell)];
        inst.cell = glm::vec4(CellCenter(cell), span, span);
        inst.color = color.ToVec4();
        impostors.emplace_back(distance2, inst);
        return true;
    }

    /// Notes the picture of `k` turned by `turn` against the view of steps `around` and `height`
    /// for baking, and the extent it will have in its cell.
    void QueueBake(const ImpostorKind& k, int cell, int around, int height, float turn,
                   const MeshRenderer::Animation& a) {
        const glm::mat4 place = ViewFromHeight(height) * glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0, 1, 0)) *
                                glm::translate(glm::mat4(1.0f), -k.mesh->BoundsCenter());
        Instance inst = MakeInstance(place, Color::White(), a);
        glm::vec2 low(1e9f), high(-1e9f);
        float deepest = 1e-3f;
        for (const MeshVertex& v : k.mesh->Vertices()) {
            const glm::vec3 p = PosedPosition(v, inst);
            low = glm::min(low, glm::vec2(p));
            high = glm::max(high, glm::vec2(p));
            deepest = std::max(deepest, std::abs(p.z));
        }
        // Half a texel more all round: a texel is covered when its centre is, so none covered
        // reaches farther; never past the cell.
        const float pad = 0.5f / k.texelsPerUnit, half = (kCellTexels * 0.5f) / k.texelsPerUnit;
        low = glm::max(low - pad, glm::vec2(-half));
        high = glm::min(high + pad, glm::vec2(half));
        cellRects[static_cast<std::size_t>(cell)] = {low.x, low.y, high.x, high.y};
        // The colour slot carries the cell's centre in clip space, clip units per mesh unit and
        // the depth scale.
        inst.color = glm::vec4(CellCenter(cell) * 2.0f - 1.0f, k.texelsPerUnit * 2.0f / kAtlasTexels,
                               1.0f / (deepest * 1.01f));
        bakes.push_back({k.mesh, cell, around, height, inst});
    }

    /// Draws the pictures noted this frame into their cells.
    void BakeImpostors() {
        if (bakes.empty()) return;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, atlasFramebuffer);
        glViewport(0, 0, kAtlasTexels, kAtlasTexels);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glEnable(GL_SCISSOR_TEST);
        for (const Bake& b : bakes) {
            const glm::ivec2 corner = CellCorner(b.cell);
            glScissor(corner.x, corner.y, kCellTexels, kCellTexels);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        auto group = [](const Bake& b) { return std::tuple(b.mesh->Id(), b.azimuth, b.height); };
        std::stable_sort(bakes.begin(), bakes.end(), [&](const Bake& a, const Bake& b) { return group(a) < group(b); });
        upload.clear();
        for (const Bake& b : bakes) upload.push_back(b.instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(Instance)), upload.data(),
                     GL_STREAM_DRAW);
        const BakeProgram& bp = impostorBake;
        bp.program->Use();
        glUniform3fv(bp.lightColor, 1, glm::value_ptr(bakedLight.color));
        glUniform3fv(bp.ambientSky, 1, glm::value_ptr(bakedLight.sky));
        glUniform3fv(bp.ambientGround, 1, glm::value_ptr(bakedLight.ground));
        const RenderStats kept = stats;
        for (std::size_t i = 0; i < bakes.size();) {
            std::size_t j = i + 1;
            while (j < bakes.size() && group(bakes[j]) == group(bakes[i])) ++j;
            // The world's light and up in the view's axes.
            const glm::mat3 toView(
                ViewFromHeight(bakes[i].height) *
                glm::rotate(glm::mat4(1.0f), -StepAngle(bakes[i].azimuth, kTurnSteps), glm::vec3(0, 1, 0)));
            const glm::vec3 light = toView * bakedLight.direction, up = toView * glm::vec3(0, 1, 0);
            glUniform3fv(bp.lightDir, 1, glm::value_ptr(light));
            glUniform3fv(bp.up, 1, glm::value_ptr(up));
            DrawInstances(*bakes[i].mesh, i, j - i);
            i = j;
        }
        stats = kept;
        stats.impostorsBaked = static_cast<int>(bakes.size());
        bakes.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

    void DrawImpostors(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& fogColor) {
        std::sort(impostors.begin(), impostors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        impostorUpload.clear();
        for (const auto& [d, inst] : impostors) impostorUpload.push_back(inst);
        const RenderSettings& settings = RenderSettings::Active();
        const ImpostorProgram& ip = impostor;
        ip.program->Use();
        glUniformMatrix4fv(ip.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(ip.eye, 1, glm::value_ptr(eye));
        glUniform3fv(ip.fogColor, 1, glm::value_ptr(fogColor));
        glUniform4f(ip.fog, settings.fogTop, settings.fogBottom, settings.fogStart, settings.fogEnd);
        glUniform1f(ip.fogAmount, settings.fogEnabled ? 1.0f : 0.0f);
        glUniform1i(ip.atlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glBindVertexArray(impostorVao);
        glBindBuffer(GL_ARRAY_BUFFER, impostorBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(impostorUpload.size() * sizeof(ImpostorInstance)),
                     impostorUpload.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(impostorUpload.size()));
        glBindVertexArray(0);
        stats.drawCalls++;
        stats.impostors = static_cast<int>(impostorUpload.size());
        stats.instances += stats.impostors;
        stats.triangles += 2 * impostorUpload.size();
    }

    GpuMesh& Upload(const Mesh& mesh) {
        auto it = meshes.find(mesh.Id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint16_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, limb)));
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh.Indices().size());
        return meshes.emplace(mesh.Id(), g).first->second;
    }

    void DrawInstances(const Mesh& mesh, std::size_t first, std::size_t count) {
        GpuMesh& g = Upload(mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const std::size_t base = first * sizeof(Instance);
        for (GLuint r = 0; r < 3; ++r)
            glVertexAttribPointer(4 + r, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, rows) + r * sizeof(glm::vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, legArm)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, armBob)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
        stats.drawCalls++;
        stats.triangles += mesh.TriangleCount() * count;
    }

    void AddOpaque(const Mesh* mesh, const Material* material, int program, float distance2, const Instance& inst) {
        const GroupKey key{mesh, material, program};
        auto it = groupIndex.find(key);
        if (it == groupIndex.end()) {
            it = groupIndex.emplace(key, groups.size()).first;
            groups.push_back({mesh, program, {}, {}, 0});
        }
        Group& group = groups[it->second];
        group.order.emplace_back(distance2, static_cast<std::uint32_t>(group.instances.size()));
        group.instances.push_back(inst);
    }

    /// Soft round shadows on the ground under what casts one, as world quads for the shape shader.
    void BuildShadows(const glm::vec3& lightDir) {
        shadowVertices.clear();
        shadowIndices.clear();
        const RenderSettings& settings = RenderSettings::Active();
        const Color c = settings.shadowColor;
        std::uint8_t rgba[4] = {static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)),
                                static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)),
                                static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)),
                                static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255))};
        // The square around the unit disc (the falloff is zero outside it, so the corners blend
        // nothing): on software GL two triangles cost less than the pixels a tighter polygon
        // would leave out, as every triangle shades each 4x4 block along its edges again.
        constexpr glm::vec2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        // Pushed a little the way the light falls, so what stands on a shadow leaves some in view.
        const glm::vec3 away = glm::vec3(lightDir.x, 0, lightDir.z) / std::max(-lightDir.y, 0.35f) *
                               settings.shadowShift;
        // They fade out over the last fifth of their distance instead of vanishing at once.
        const float fadeFrom = settings.shadowDistance * 0.8f,
                    fadeSpan = std::max(settings.shadowDistance - fadeFrom, 0.001f);
        for (const Shadow& shadow : shadows) {
            const auto base = static_cast<std::uint32_t>(shadowVertices.size());
            const float fade = std::clamp((settings.shadowDistance - shadow.distance) / fadeSpan, 0.0f, 1.0f);
            rgba[3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * fade * 255));
            for (const glm::vec2& k : corners) {
                UIVertex v;
                v.position = shadow.position + away * shadow.radius +
                             glm::vec3(k.x * shadow.radius, settings.shadowLift, k.y * shadow.radius);
                v.local = k;
                std::copy(rgba, rgba + 4, v.color);
                shadowVertices.push_back(v);
            }
            shadowIndices.insert(shadowIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }

    void DrawShadows(const glm::mat4& viewProj) {
        shadowProgram->Use();
        glUniformMatrix4fv(shadowTransform, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(shapeVao);
        glBindBuffer(GL_ARRAY_BUFFER, shapeVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowVertices.size() * sizeof(UIVertex)),
                     shadowVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapeIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowIndices.size() * sizeof(std::uint32_t)),
                     shadowIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadowIndices.size()), GL_UNSIGNED_INT, nullptr);
        stats.drawCalls++;
        glBindVertexArray(0);
    }

    std::uint64_t fontVersion = 0;

    /// Uploads the font atlas again when new glyphs were baked into it.
    void EnsureFont() {
        if (!fontTexture) {
            font = Font::Default();
            glGenTextures(1, &fontTexture);
            glBindTexture(GL_TEXTURE_2D, fontTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            const std::uint8_t empty = 0;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &empty);
        }
        if (font && font->AtlasVersion() != fontVersion) {
            fontVersion = font->AtlasVersion();
            glBindTexture(GL_TEXTURE_2D, fontTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->AtlasWidth(), font->AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         font->Atlas().data());
        }
    }

    void DrawShapes(const UIBatch& batch, const glm::mat4& transform, int width, int height, const glm::vec2& uiSize) {
        if (batch.Empty()) return;
        EnsureFont();
        shape->Use();
        glUniformMatrix4fv(shapeTransform, 1, GL_FALSE, glm::value_ptr(transform));
        glUniform1i(shapeFont, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glBindVertexArray(shapeVao);
        glBindBuffer(GL_ARRAY_BUFFER, shapeVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UIVertex)),
                     batch.Vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapeIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(std::uint32_t)),
                     batch.Indices().data(), GL_STREAM_DRAW);
        const float sx = uiSize.x > 0 ? static_cast<float>(width) / uiSize.x : 1.0f;
        const float sy = uiSize.y > 0 ? static_cast<float>(height) / uiSize.y : 1.0f;
        for (const auto& cmd : batch.Commands()) {
            if (cmd.indexCount == 0) continue;
            if (cmd.clipped) {
                glEnable(GL_SCISSOR_TEST);
                const auto x = static_cast<GLint>(std::floor(cmd.clip.x * sx));
                const auto y = static_cast<GLint>(
                    std::floor(static_cast<float>(height) - (cmd.clip.y + cmd.clip.height) * sy));
                glScissor(x, y, static_cast<GLsizei>(std::ceil(cmd.clip.width * sx)),
                          static_cast<GLsizei>(std::ceil(cmd.clip.height * sy)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::size_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
            stats.drawCalls++;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    void BuildLabels(const Camera& camera) {
        EnsureFont();
        if (!font) return;
        struct Item {
            float distance;
            WorldText* text;
        };
        std::vector<Item> items;
        const glm::vec3 eye = camera.GetTransform().Position();
        for (WorldText* t : WorldText::All()) {
            if (!t->visible || t->text.empty() || !t->IsActiveAndEnabled()) continue;
            items.push_back({glm::length(t->GetTransform().Position() - eye), t});
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
        for (const Item& item : items) AddLabel(*item.text, camera);
        stats.texts = static_cast<int>(items.size());
    }

    void AddLabel(const WorldText& t, const Camera& camera) {
        const Transform& tr = t.GetTransform();
        const glm::vec3 scale = tr.LossyScale();
        glm::vec3 right, up;
        if (t.faceCamera) {
            right = camera.GetTransform().Right() * scale.x;
            up = camera.GetTransform().Up() * scale.y;
        } else {
            right = tr.TransformDirection({1, 0, 0}) * scale.x;
            up = tr.TransformDirection({0, 1, 0}) * scale.y;
        }
        const glm::vec3 origin = tr.Position();
        const float size = t.size;
        const glm::vec2 extent = font->Measure(t.text, size);
        const int lines = std::max(1, static_cast<int>(std::lround(extent.y / (font->LineHeight() * size))));
        // Layout y grows downward from the first line's top; shift so the label centres on the anchor.
        const float top = lines == 1 ? font->CapCenter() * size : extent.y * 0.5f;
        const float left = t.alignment == TextAlignment::Left     ? 0.0f
                           : t.alignment == TextAlignment::Center ? -extent.x * 0.5f
                                                                  : -extent.x;
        auto place = [&](const glm::vec2& p) { return origin + right * p.x - up * (p.y - top); };
        auto emit = [&](const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& l0, const glm::vec2& l1,
                        const Color& c, const glm::vec4& quadShape) {
            UIVertex v[4];
            const glm::vec2 corners[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
            const glm::vec2 locals[4] = {{l0.x, l0.y}, {l1.x, l0.y}, {l1.x, l1.y}, {l0.x, l1.y}};
            for (int i = 0; i < 4; ++i) {
                v[i].position = place(corners[i]);
                v[i].local = locals[i];
                v[i].color[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
                v[i].color[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
                v[i].color[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
                v[i].color[3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
                v[i].shape = quadShape;
            }
            AppendQuad(v);
        };
        if (t.backgroundColor.a > 0) {
            const float pad = t.backgroundPadding * size;
            const glm::vec2 half(extent.x * 0.5f + pad, (lines == 1 ? size * 0.5f : extent.y * 0.5f) + pad);
            const glm::vec2 center(left + extent.x * 0.5f, top);
            const float radius = std::min({t.backgroundRadius * size, half.x, half.y});
            const glm::vec2 m(size * 0.05f);
            emit(center - half - m, center + half + m, -half - m, half + m, t.backgroundColor,
                 {0, half.x, half.y, radius});
        }
        quads.clear();
        font->Layout(t.text, size, t.alignment, quads);
        auto glyphs = [&](const Color& c, float shift) {
            for (const auto& q : quads) emit(q.p0, q.p1, q.uv0, q.uv1, c, {1, shift, 0, 0});
        };
        // The rim fades with the letters (labels fade out by their colour's alpha).
        if (t.outlineColor.a > 0 && t.outlineWidth > 0)
            glyphs(t.outlineColor.WithAlpha(t.outlineColor.a * t.color.a), t.outlineWidth / font->DistanceRange());
        glyphs(t.color, 0);
    }

    // World labels reuse the UI batch's storage with world positions.
    std::vector<UIVertex> labelVertices;
    std::vector<std::uint32_t> labelIndices;
    void AppendQuad(const UIVertex (&v)[4]) {
        const auto base = static_cast<std::uint32_t>(labelVertices.size());
        labelVertices.insert(labelVertices.end(), v, v + 4);
        labelIndices.insert(labelIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    void DrawLabels(const glm::mat4& viewProj) { DrawWorldShapes(labelVertices, labelIndices, viewProj); }

    void DrawWorldShapes(const std::vector<UIVertex>& vertices, const std::vector<std::uint32_t>& indices,
                         const glm::mat4& viewProj) {
        if (indices.empty()) return;
        EnsureFont();
        shape->Use();
        glUniformMatrix4fv(shapeTransform, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(shapeFont, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glBindVertexArray(shapeVao);
        glBindBuffer(GL_ARRAY_BUFFER, shapeVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UIVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapeIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        stats.drawCalls++;
        glBindVertexArray(0);
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

namespace {
const ShaderSource& FindShader(const char* name) {
    const auto& sources = BuiltinShaders();
    return *std::find_if(sources.begin(), sources.end(), [&](const ShaderSource& s) { return s.name == name; });
}
} // namespace

bool Renderer::Impl::CompileScene(int kind, std::string* error) {
    static const char* const names[SceneProgramCount] = {"scene facet", "scene"};
    auto& sp = scene[kind];
    sp.program = ShaderProgram::Compile(FindShader(names[kind]), gles, error);
    if (!sp.program) return false;
    const ShaderProgram& s = *sp.program;
    sp.viewProj = s.Uniform("uViewProj");
    sp.lightDir = s.Uniform("uLightDir");
    sp.lightColor = s.Uniform("uLightColor");
    sp.ambientSky = s.Uniform("uAmbientSky");
    sp.ambientGround = s.Uniform("uAmbientGround");
    sp.fogColor = s.Uniform("uFogColor");
    sp.fog = s.Uniform("uFog");
    sp.fogAmount = s.Uniform("uFogAmount");
    return true;
}

bool Renderer::Impl::CreateImpostors(std::string* error) {
    auto& bp = impostorBake;
    bp.program = ShaderProgram::Compile(FindShader("impostor bake"), gles, error);
    if (!bp.program) return false;
    bp.lightDir = bp.program->Uniform("uLightDir");
    bp.up = bp.program->Uniform("uUp");
    bp.lightColor = bp.program->Uniform("uLightColor");
    bp.ambientSky = bp.program->Uniform("uAmbientSky");
    bp.ambientGround = bp.program->Uniform("uAmbientGround");
    auto& ip = impostor;
    ip.program = ShaderProgram::Compile(FindShader("impostor"), gles, error);
    if (!ip.program) return false;
    const ShaderProgram& s = *ip.program;
    ip.viewProj = s.Uniform("uViewProj");
    ip.eye = s.Uniform("uEye");
    ip.fog = s.Uniform("uFog");
    ip.fogColor = s.Uniform("uFogColor");
    ip.fogAmount = s.Uniform("uFogAmount");
    ip.atlas = s.Uniform("uAtlas");

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Nearest texels: a picture's texel stands for a pixel of the figure, as its facets would.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasTexels, kAtlasTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &atlasDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, atlasDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kAtlasTexels, kAtlasTexels);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlasTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, atlasDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // A driver that cannot draw into the atlas still draws every figure, as its mesh.
    if (!complete) {
        glDeleteFramebuffers(1, &framebuffer);
        return true;
    }

    glGenVertexArrays(1, &impostorVao);
    glBindVertexArray(impostorVao);
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Clockwise on screen, as front faces are.
    const std::uint16_t indices[] = {0, 2, 1, 0, 3, 2};
    glGenBuffers(1, &impostorQuad);
    glBindBuffer(GL_ARRAY_BUFFER, impostorQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &impostorQuadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impostorQuadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glGenBuffers(1, &impostorBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, impostorBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(ImpostorInstance));
    const std::size_t offsets[] = {offsetof(ImpostorInstance, center), offsetof(ImpostorInstance, rect),
                                   offsetof(ImpostorInstance, cell), offsetof(ImpostorInstance, color)};
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[a - 1]));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    atlasFramebuffer = framebuffer;
    return true;
}

std::unique_ptr<Renderer> Renderer::Create(bool gles, std::string* error, bool firstFrameOnly) {
    auto impl = std::make_unique<Impl>();
    impl->gles = gles;
    // On software GL each program costs milliseconds to compile and again to translate on its
    // first draw, so a first frame drawn sooner can leave the optional one for later.
    if (!impl->CompileScene(PixelFog, error)) return nullptr;
    if (!firstFrameOnly && !impl->CompileScene(FacetFog, error)) return nullptr;
    if (!firstFrameOnly && !impl->CreateImpostors(error)) return nullptr;
    impl->shape = ShaderProgram::Compile(FindShader("shape"), gles, error);
    if (!impl->shape) return nullptr;
    impl->shapeTransform = impl->shape->Uniform("uTransform");
    impl->shapeFont = impl->shape->Uniform("uFont");
    impl->shadowProgram = ShaderProgram::Compile(FindShader("shadow"), gles, error);
    if (!impl->shadowProgram) return nullptr;
    impl->shadowTransform = impl->shadowProgram->Uniform("uTransform");

    glGenBuffers(1, &impl->instanceBuffer);
    glGenVertexArrays(1, &impl->shapeVao);
    glBindVertexArray(impl->shapeVao);
    glGenBuffers(1, &impl->shapeVbo);
    glGenBuffers(1, &impl->shapeIbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->shapeVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->shapeIbo);
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, local)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, shape)));
    glBindVertexArray(0);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

bool Renderer::CompileRest(std::string* error) {
    if (!impl_->scene[FacetFog].program && !impl_->CompileScene(FacetFog, error)) return false;
    return impl_->impostor.program || impl_->CreateImpostors(error);
}

void Renderer::RenderScene(int width, int height) {
    Impl& r = *impl_;
    r.stats = {};
    const RenderSettings& settings = RenderSettings::Active();
    Camera* camera = Camera::Main();
    auto clearFrame = [&] {
        const Color clear = camera ? camera->backgroundColor : settings.ResolvedFogColor();
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (!camera || width <= 0 || height <= 0) {
        clearFrame();
        return;
    }

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 viewProj = camera->ViewProjection(aspect);
    const glm::vec3 eye = camera->GetTransform().Position();
    const Frustum frustum(viewProj);
    static const int BaseColor = PropertyToId("_BaseColor");
    const FogRange fogRange{settings.fogEnabled,
                            settings.fogTop,
                            settings.fogBottom,
                            settings.fogStart,
                            settings.fogEnd,
                            eye,
                            camera->GetTransform().Forward(),
                            r.scene[FacetFog].program != nullptr};

    for (auto& g : r.groups) {
        g.instances.clear();
        g.order.clear();
    }
    r.transparent.clear();
    r.shadows.clear();
    glm::vec3 lightDir = settings.lightDirection;
    glm::vec3 lightColor = ToVec3(settings.lightColor) * settings.lightIntensity;
    if (DirectionalLight* light = DirectionalLight::Active()) {
        lightDir = light->GetTransform().Forward();
        lightColor = ToVec3(light->color) * light->intensity;
    }
    lightDir = glm::length(lightDir) > 0 ? glm::normalize(lightDir) : glm::vec3(0, -1, 0);
    const glm::vec3 sky = ToVec3(settings.ambientSky), ground = ToVec3(settings.ambientGround);
    r.impostors.clear();
    r.cells.BeginFrame();
    if (const Impl::Light light{lightDir, lightColor, sky, ground}; !(light == r.bakedLight)) {
        r.bakedLight = light;
        r.cells.Clear();
    }
    for (MeshRenderer* mr : MeshRenderer::All()) {
        if (!mr->visible || !mr->mesh || !mr->IsActiveAndEnabled()) continue;
        const glm::mat4& model = mr->GetTransform().LocalToWorld();
        const glm::vec3 center = glm::vec3(model * glm::vec4(mr->mesh->BoundsCenter(), 1.0f));
        const float scale = std::max(
            {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        // A long rigid piece (a road tile) can reach into the sphere's view and not the box's.
        if (!frustum.Sees(center, mr->mesh->BoundsRadius() * scale) ||
            (mr->mesh->Rigid() && !frustum.Sees(model, mr->mesh->BoundsMin(), mr->mesh->BoundsMax()))) {
            r.stats.culled++;
            continue;
        }
        const Color c = mr->GetColor(BaseColor);
        const bool blended = mr->transparent || c.a < 1.0f;
        if (blended && c.a <= 0.0f) continue;
        const glm::vec3 toEye = center - eye;
        const float distance2 = glm::dot(toEye, toEye);
        const Mesh* mesh = mr->mesh;
        bool pictured = false;
        // Down the chain of stand-ins, until one is near enough or is drawn as its picture.
        while (!blended) {
            const float far = mesh->ImpostorDistance() * scale;
            if (far > 0 && distance2 > far * far && r.ImpostorsReady() &&
                r.AddImpostor(*mesh, model, scale, c, mr->animation, eye)) {
                pictured = true;
                break;
            }
            if (!mesh->Lod() || distance2 <= mesh->LodDistance() * mesh->LodDistance() * scale * scale) break;
            mesh = mesh->Lod();
        }
        if (!pictured) {
            const Instance inst = MakeInstance(mesh->FacesCamera() ? FacingCamera(model, eye) : model, c,
                                               mr->animation);
            const auto [lowest, highest] = HeightRange(*mr->mesh, model);
            const int program = fogRange.ProgramFor(center, mr->mesh->BoundsRadius() * scale, lowest, highest);
            if (blended) {
                r.transparent.push_back({std::sqrt(distance2), mesh, mr->material, program, inst});
                continue;
            }
            r.AddOpaque(mesh, mr->material, program, distance2, inst);
        }
        if (mr->shadowRadius > 0 && distance2 < settings.shadowDistance * settings.shadowDistance)
            r.shadows.push_back({mr->GetTransform().Position(), mr->shadowRadius * scale, std::sqrt(distance2)});
    }
    // Particles draw as small lit solids in their own colour.
    static const MeshRenderer::Animation still;
    for (ParticleEffect* fx : ParticleEffect::All()) {
        if (fx->Particles().empty() || !fx->IsActiveAndEnabled()) continue;
        const Mesh* mesh = fx->mesh ? fx->mesh : Meshes::Box();
        for (const Particle& p : fx->Particles()) {
            const float radius = mesh->BoundsRadius() * p.size;
            if (!frustum.Sees(p.position, radius)) {
                r.stats.culled++;
                continue;
            }
            const glm::vec3 toEye = p.position - eye;
            const int program = fogRange.ProgramFor(p.position, radius, p.position.y - radius, p.position.y + radius);
            r.AddOpaque(mesh, nullptr, program, glm::dot(toEye, toEye),
                        MakeInstance(ParticleModel(p, fx->spin), p.color.WithAlpha(1.0f), still));
            r.stats.particles++;
        }
    }
    std::sort(r.transparent.begin(), r.transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    // New pictures first: on software GL, drawing elsewhere after the frame's clear would have
    // the clear carried out on its own instead of within the frame's tiles.
    r.BakeImpostors();
    clearFrame();

    // Opaque work goes near to far, groups and the instances in them, so hidden pixels fail the
    // depth test before they are shaded (crowds hide the road, front ranks the back ones).
    r.drawOrder.clear();
    for (std::size_t i = 0; i < r.groups.size(); ++i) {
        Group& g = r.groups[i];
        if (g.instances.empty()) continue;
        std::sort(g.order.begin(), g.order.end());
        g.nearest = g.order.front().first;
        r.drawOrder.push_back(i);
    }
    std::sort(r.drawOrder.begin(), r.drawOrder.end(),
              [&](std::size_t a, std::size_t b) { return r.groups[a].nearest < r.groups[b].nearest; });

    // One upload for the frame: opaque groups, then the sorted transparent ones.
    r.upload.clear();
    for (std::size_t i : r.drawOrder)
        for (const auto& [d, k] : r.groups[i].order) r.upload.push_back(r.groups[i].instances[k]);
    for (const auto& t : r.transparent) r.upload.push_back(t.instance);
    glBindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.upload.size() * sizeof(Instance)), r.upload.data(),
                 GL_STREAM_DRAW);

    const glm::vec3 fogColor = ToVec3(settings.ResolvedFogColor());
    for (auto& sp : r.scene) {
        if (!sp.program) continue;
        sp.program->Use();
        glUniformMatrix4fv(sp.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(sp.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(sp.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(sp.ambientSky, 1, glm::value_ptr(sky));
        glUniform3fv(sp.ambientGround, 1, glm::value_ptr(ground));
        glUniform3fv(sp.fogColor, 1, glm::value_ptr(fogColor));
        glUniform4f(sp.fog, settings.fogTop, settings.fogBottom, settings.fogStart, settings.fogEnd);
        glUniform1f(sp.fogAmount, settings.fogEnabled ? 1.0f : 0.0f);
    }
    int bound = PixelFog; // the last one set up is in use
    auto use = [&](int program) {
        if (program == bound) return;
        r.scene[program].program->Use();
        bound = program;
    };

    // The world is left-handed, so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    std::size_t offset = 0;
    for (std::size_t i : r.drawOrder) {
        const Group& g = r.groups[i];
        use(g.program);
        r.DrawInstances(*g.mesh, offset, g.instances.size());
        r.stats.instances += static_cast<int>(g.instances.size());
        offset += g.instances.size();
    }
    if (!r.impostors.empty()) {
        r.DrawImpostors(viewProj, eye, fogColor);
        bound = -1;
    }
    // Shadows lie on the ground behind what stands on them, and never hide each other.
    r.BuildShadows(lightDir);
    if (!r.shadowIndices.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        r.DrawShadows(viewProj);
        r.stats.shadows = static_cast<int>(r.shadows.size());
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        bound = -1;
    }
    if (!r.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Consecutive instances of one mesh, material and program still share a draw.
        std::size_t i = 0;
        while (i < r.transparent.size()) {
            const Transparent& t = r.transparent[i];
            std::size_t j = i + 1;
            while (j < r.transparent.size() && r.transparent[j].mesh == t.mesh &&
                   r.transparent[j].material == t.material && r.transparent[j].program == t.program)
                ++j;
            use(t.program);
            r.DrawInstances(*t.mesh, offset + i, j - i);
            i = j;
        }
        r.stats.instances += static_cast<int>(r.transparent.size());
        glDepthMask(GL_TRUE);
    }

    // Labels: blended, hidden by what stands in front, never hiding each other.
    r.labelVertices.clear();
    r.labelIndices.clear();
    r.BuildLabels(*camera);
    if (!r.labelIndices.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        r.DrawLabels(viewProj);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::RenderUI(const UIBatch& batch, const glm::vec2& uiSize, int width, int height) {
    if (batch.Empty() || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 ortho = glm::ortho(0.0f, uiSize.x, uiSize.y, 0.0f, -1.0f, 1.0f);
    impl_->DrawShapes(batch, ortho, width, height, uiSize);
    glDisable(GL_BLEND);
}

Image Renderer::Capture(int width, int height) const {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL's rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = image.pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return image;
}

const RenderStats& Renderer::Stats() const { return impl_->stats; }
bool Renderer::IsGles() const { return impl_->gles; }

} // namespace engine
