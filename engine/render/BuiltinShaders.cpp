#include "engine/render/Shader.h"

namespace engine {
namespace {

// Lit, instanced, animated scene geometry. On software GL the pixels are the cost, so all the
// lighting happens per vertex, once per facet at its last corner (the provoking vertex). Two
// builds: FACET_FOG fogs per facet too, so the pixels only copy a flat colour (no interpolation at
// all); the other interpolates the fog terms and fogs every pixel, for what the fog changes across.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec4 aLimb;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iAnim;

uniform mat4 uViewProj;
uniform vec4 uFog;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

flat out vec4 vColor;
#ifdef FACET_FOG
uniform vec3 uFogColor;
uniform float uFogAmount;
#else
out vec2 vFog;
#endif

void main() {
    vec3 p = aPosition;
    vec3 n = aNormal;
    float phase = iAnim.x;
    float stride = iAnim.y;
    if (aLimb.w > 0.5) {
        float s = sin(phase);
        float angle;
        bool arm = aLimb.w > 1.5;
        if (iAnim.z < 0.5) {
            angle = aLimb.x * stride * 0.8 * s;
        } else if (iAnim.z < 1.5) {
            // Attack: arms thrust forward and pump, legs keep running.
            angle = arm ? -1.35 + 0.5 * sin(phase * 2.0 + aLimb.x * 1.5) : aLimb.x * 0.7 * s;
        } else {
            // Dance: arms raised and waving, a little step.
            angle = arm ? -2.7 + 0.4 * aLimb.x * s : 0.25 * aLimb.x * s;
        }
        float c = cos(angle);
        float sn = sin(angle);
        vec2 d = p.yz - aLimb.yz;
        p.yz = aLimb.yz + vec2(d.x * c - d.y * sn, d.x * sn + d.y * c);
        n.yz = vec2(n.y * c - n.z * sn, n.y * sn + n.z * c);
    }
    // The body bobs twice a stride.
    p.y += stride * 0.07 * abs(cos(phase));
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(p, 1.0);
    gl_Position = uViewProj * world;

    // Normals go through the inverse transpose; for rotation and scale that is m * (n / scale^2).
    mat3 m = mat3(model);
    vec3 scale2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    vec3 wn = normalize(m * (n / scale2));
    float diffuse = max(dot(wn, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, wn.y * 0.5 + 0.5);
    vec4 base = aColor * iColor;
    vColor = vec4(base.rgb * (ambient + uLightColor * diffuse), base.a);

    // Vertical fog by height, distance fog by depth (clip w).
    vec2 fog = vec2((uFog.x - world.y) / max(uFog.x - uFog.y, 0.001),
                    (gl_Position.w - uFog.z) / max(uFog.w - uFog.z, 0.001));
#ifdef FACET_FOG
    vec2 f = clamp(fog, 0.0, 1.0);
    vColor.rgb = mix(vColor.rgb, uFogColor, max(f.x, f.y * f.y) * uFogAmount);
#else
    // Both terms are linear in position, so they interpolate exactly; the pixel clamps.
    vFog = fog;
#endif
}
)";

const char* kScenePixelFogFragment = R"(
flat in vec4 vColor;
in vec2 vFog;

uniform vec3 uFogColor;
uniform float uFogAmount;

out vec4 fragColor;

void main() {
    vec2 f = clamp(vFog, 0.0, 1.0);
    float fog = max(f.x, f.y * f.y) * uFogAmount;
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
}
)";

const char* kSceneFacetFragment = R"(
flat in vec4 vColor;

out vec4 fragColor;

void main() { fragColor = vColor; }
)";

// 2D shapes and distance-field text, in screen space (UI) or world space (labels).
const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;

uniform mat4 uTransform;

out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;

void main() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kShapeFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;

uniform sampler2D uFont;

out vec4 fragColor;

void main() {
    float alpha;
    if (vShape.x < 0.5) {
        vec2 q = abs(vLocal) - vShape.yz + vShape.w;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
        vec2 w = fwidth(vLocal);
        float pixel = max(max(w.x, w.y), 0.0001);
        alpha = clamp(0.5 - d / pixel, 0.0, 1.0);
    } else if (vShape.x < 1.5) {
        float v = texture(uFont, vLocal / vec2(textureSize(uFont, 0))).r;
        float edge = 0.5 - vShape.y;
        float w = max(fwidth(v) * 0.75, 0.0001);
        alpha = smoothstep(edge - w, edge + w, v);
    } else {
        float soft = max(vShape.z, length(fwidth(vLocal)));
        float outside = smoothstep(vShape.y - soft, vShape.y + soft, length(vLocal));
        alpha = vShape.w > 0.5 ? 1.0 - outside : outside;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

} // namespace

const std::vector<ShaderSource>& BuiltinShaders() {
    static const std::vector<ShaderSource> shaders = {
        {"scene", kSceneVertex, kScenePixelFogFragment},
        {"scene facet", std::string("#define FACET_FOG\n") + kSceneVertex, kSceneFacetFragment},
        {"shape", kShapeVertex, kShapeFragment},
    };
    return shaders;
}

} // namespace engine
