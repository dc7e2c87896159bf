#include "engine/render/Shader.h"

namespace engine {
namespace {

// Lit, instanced, animated scene geometry. On software GL the pixels are the cost, so all the
// lighting happens per vertex, once per facet at its last corner (the provoking vertex). Two
// builds: FACET_FOG fogs per facet too, so the pixels only copy a flat colour (no interpolation at
// all); the other interpolates the fog terms and fogs every pixel, for what the fog changes across.
// A figure's vertex and its instance's pose, and how the pose moves the vertex: shared by the
// scene and by the baking of the figures' pictures, which must show the same pose.
const char* kFigureInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec4 aLimb;
// The instance's placement as the three rows of an affine matrix, its colour, and its pose worked
// out once per instance: cosine and sine of the legs' turn (for swing +1; -1 turns the other way)
// and of each arm's, then the body's bob.
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iLegArm;
layout(location = 9) in vec4 iArmBob;

void Pose(inout vec3 p, inout vec3 n) {
    if (aLimb.w > 0.5) {
        vec2 turn = aLimb.w < 1.5 ? vec2(iLegArm.x, iLegArm.y * aLimb.x) : (aLimb.x > 0.0 ? iLegArm.zw : iArmBob.xy);
        vec2 d = p.yz - aLimb.yz;
        p.yz = aLimb.yz + vec2(d.x * turn.x - d.y * turn.y, d.x * turn.y + d.y * turn.x);
        n.yz = vec2(n.y * turn.x - n.z * turn.y, n.y * turn.y + n.z * turn.x);
    }
    p.y += iArmBob.z;
}
)";

const char* kSceneVertex = R"(
uniform mat4 uViewProj;
uniform vec4 uFog;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

uniform vec3 uFogColor;
uniform float uFogAmount;

// The fogged pixels' inputs come in the shapes' order (a pair, then two flat fours): software GL
// builds a triangle set-up per layout of inputs, never cached, and the first frame needs both.
#ifndef FACET_FOG
out vec2 vFog;
#endif
flat out vec4 vColor;
#ifndef FACET_FOG
// What full fog adds to the colour, and how much fog there is: on software GL a uniform read in
// every pixel costs more than the fog's arithmetic.
flat out vec4 vFogShift;
#endif

void main() {
    vec3 p = aPosition;
    vec3 n = aNormal;
    Pose(p, n);
    vec4 local = vec4(p, 1.0);
    vec4 world = vec4(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local), 1.0);
    gl_Position = uViewProj * world;

    // Normals go through the inverse transpose; for rotation and scale that is m * (n / scale^2),
    // the scales being the lengths of the matrix's columns.
    vec3 scale2 = max(iRow0.xyz * iRow0.xyz + iRow1.xyz * iRow1.xyz + iRow2.xyz * iRow2.xyz, vec3(1e-8));
    vec3 ns = n / scale2;
    vec3 wn = normalize(vec3(dot(iRow0.xyz, ns), dot(iRow1.xyz, ns), dot(iRow2.xyz, ns)));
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
    vFogShift = vec4(uFogColor - vColor.rgb, uFogAmount);
#endif
}
)";

const char* kScenePixelFogFragment = R"(
in vec2 vFog;
flat in vec4 vColor;
flat in vec4 vFogShift;

out vec4 fragColor;

void main() {
    vec2 f = clamp(vFog, 0.0, 1.0);
    float fog = max(f.x, f.y * f.y) * vFogShift.w;
    fragColor = vec4(vColor.rgb + vFogShift.rgb * fog, vColor.a);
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
uniform sampler2D uFont;

// A quad has one colour and one shape, so they need no interpolating (and the scene's fogged
// pixels take inputs of the same layout). Text comes in texels and leaves in the font's texture
// coordinates.
out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vShape;

void main() {
    vLocal = aShape.x > 0.5 && aShape.x < 1.5 ? aLocal / vec2(textureSize(uFont, 0)) : aLocal;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kShapeFragment = R"(
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vShape;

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
        float v = texture(uFont, vLocal).r;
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

// Round ground shadows: a radial falloff and nothing else, as thousands are drawn under a crowd.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;

uniform mat4 uTransform;

out vec2 vLocal;
flat out vec4 vColor;

void main() {
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kShadowFragment = R"(
in vec2 vLocal;
flat in vec4 vColor;

out vec4 fragColor;

void main() {
    float d = clamp(1.0 - dot(vLocal, vLocal), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * d * d);
}
)";

// The pictures far figures are drawn as (see Renderer.cpp). Baking draws a posed figure into its
// cell of the atlas as seen along one view and lit as the scene lights it: the colour slot holds
// the cell's place instead, the light and the world's up come in the view's axes, and the colour
// is kept at half, so light up to twice white still fits.
const char* kImpostorBakeVertex = R"(
uniform vec3 uLightDir;
uniform vec3 uUp;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

flat out vec3 vColor;

void main() {
    vec3 p = aPosition;
    vec3 n = aNormal;
    Pose(p, n);
    vec4 local = vec4(p, 1.0);
    // The rows turn the figure into the view's axes: x right, y up, z toward the eye.
    vec3 v = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
    gl_Position = vec4(iColor.xy + v.xy * iColor.z, -v.z * iColor.w, 1.0);
    vec3 wn = normalize(vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n)));
    float diffuse = max(dot(wn, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, dot(wn, uUp) * 0.5 + 0.5);
    vColor = aColor.rgb * (ambient + uLightColor * diffuse) * 0.5;
}
)";

const char* kImpostorBakeFragment = R"(
flat in vec3 vColor;

out vec4 fragColor;

void main() { fragColor = vec4(vColor, 1.0); }
)";

// A far figure as two triangles facing the eye, showing its picture in the instance's colour,
// fogged once for the whole figure as a facet is.
const char* kImpostorVertex = R"(
layout(location = 0) in vec2 aCorner;
// The picture's centre in the world and the instance's scale; the picture's extent in the mesh's
// units (left, bottom, right, top); the atlas place of its centre and the atlas span of a unit.
layout(location = 1) in vec4 iCenter;
layout(location = 2) in vec4 iRect;
layout(location = 3) in vec4 iCell;
layout(location = 4) in vec4 iColor;

uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec4 uFog;
uniform float uFogAmount;
uniform vec3 uFogColor;

flat out vec3 vColor;
flat out vec3 vFogShift;
out vec2 vUv;

void main() {
    vec3 toEye = normalize(uEye - iCenter.xyz);
    vec3 up = normalize(vec3(0.0, 1.0, 0.0) - toEye * toEye.y);
    vec3 right = cross(toEye, up);
    vec2 c = mix(iRect.xy, iRect.zw, aCorner);
    vec3 world = iCenter.xyz + (right * c.x + up * c.y) * iCenter.w;
    gl_Position = uViewProj * vec4(world, 1.0);
    vUv = iCell.xy + c * iCell.zw;
    float depth = (uViewProj * vec4(iCenter.xyz, 1.0)).w;
    vec2 f = clamp(vec2((uFog.x - iCenter.y) / max(uFog.x - uFog.y, 0.001),
                        (depth - uFog.z) / max(uFog.w - uFog.z, 0.001)), 0.0, 1.0);
    // The picture holds half the light: twice the colour, less what the fog covers.
    float fog = max(f.x, f.y * f.y) * uFogAmount;
    vColor = iColor.rgb * (2.0 * (1.0 - fog));
    vFogShift = uFogColor * fog;
}
)";

const char* kImpostorFragment = R"(
flat in vec3 vColor;
flat in vec3 vFogShift;
in vec2 vUv;

uniform sampler2D uAtlas;

out vec4 fragColor;

void main() {
    vec4 t = texture(uAtlas, vUv);
    if (t.a < 0.5) discard;
    fragColor = vec4(t.rgb * vColor + vFogShift, 1.0);
}
)";

} // namespace

const std::vector<ShaderSource>& BuiltinShaders() {
    static const std::vector<ShaderSource> shaders = {
        {"scene", std::string(kFigureInputs) + kSceneVertex, kScenePixelFogFragment},
        {"scene facet", std::string("#define FACET_FOG\n") + kFigureInputs + kSceneVertex, kSceneFacetFragment},
        {"impostor bake", std::string(kFigureInputs) + kImpostorBakeVertex, kImpostorBakeFragment},
        {"impostor", kImpostorVertex, kImpostorFragment},
        {"shape", kShapeVertex, kShapeFragment},
        {"shadow", kShadowVertex, kShadowFragment},
    };
    return shaders;
}

} // namespace engine
