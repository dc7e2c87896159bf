#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

std::unique_ptr<Renderer> Renderer::Create(bool gles, std::string* error, bool firstFrameOnly) {
    auto impl = std::make_unique<Impl>();
    impl->gles = gles;
    // On software GL each program costs milliseconds to compile and again to translate on its
    // first draw, so a first frame drawn sooner can leave the optional one for later.
    if (!impl->CompileScene(PixelFog, error)) return nullptr;
    if (!firstFrameOnly && !impl->CompileScene(FacetFog, error)) return nullptr;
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
    return impl_->scene[FacetFog].program || impl_->CompileScene(FacetFog, error);
}

void Renderer::RenderScene(int width, int height) {
    Impl& r = *impl_;
    r.stats = {};
    const RenderSettings& settings = RenderSettings::Active();
    Camera* camera = Camera::Main();
    const Color clear = camera ? camera->backgroundColor : settings.ResolvedFogColor();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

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
        if (!blended)
            while (mesh->Lod() && distance2 > mesh->LodDistance() * mesh->LodDistance() * scale * scale)
                mesh = mesh->Lod();
        const Instance inst = MakeInstance(mesh->FacesCamera() ? FacingCamera(model, eye) : model, c, mr->animation);
        const auto [lowest, highest] = HeightRange(*mr->mesh, model);
        const int program = fogRange.ProgramFor(center, mr->mesh->BoundsRadius() * scale, lowest, highest);
        if (blended) {
            r.transparent.push_back({std::sqrt(distance2), mesh, mr->material, program, inst});
            continue;
        }
        r.AddOpaque(mesh, mr->material, program, distance2, inst);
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

    glm::vec3 lightDir = settings.lightDirection;
    glm::vec3 lightColor = ToVec3(settings.lightColor) * settings.lightIntensity;
    if (DirectionalLight* light = DirectionalLight::Active()) {
        lightDir = light->GetTransform().Forward();
        lightColor = ToVec3(light->color) * light->intensity;
    }
    lightDir = glm::length(lightDir) > 0 ? glm::normalize(lightDir) : glm::vec3(0, -1, 0);
    const glm::vec3 sky = ToVec3(settings.ambientSky), ground = ToVec3(settings.ambientGround);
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
