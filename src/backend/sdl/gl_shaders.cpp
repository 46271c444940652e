/*
 * Holds the GLSL source for the renderer's passes as plain strings, with no logic on the C++ side.
 * Vertex and fragment strings work in pairs: the vertex half turns attributes and uniforms into
 * outputs that its partner reads by the same names. Variants are cut out by preprocessor defines,
 * so both halves of a pair must be built with the same set, or an input is left without its
 * output. Attribute locations are fixed in the text and have to agree with the vertex layouts set
 * up in C++.
 */
#include "backend/sdl/gl_shaders.h"

namespace rr::gl::shaders {
// Dividing the normal by each column's squared length before multiplying by the matrix gives the
// inverse scale: a column of length 2 contributes 2 / 4 = 0.5. The 1e-10 floor keeps a zero scale
// from dividing by zero, and the tiny upward nudge keeps normalize away from a zero vector. Linear
// fog from 10 to 110 at depth 60 gives vFog 0.5. The shadow fade leaves here unclamped, since
// clamping at the vertices would bend the interpolation; the fragment half clamps it. Sunlight and
// highlight travel apart from vBase so a shadow can remove them and leave ambient and emission.
const char* const kSurfaceVertex = R"(
// Variants: LIT, SHADOWS, SOFT_SHADOWS, TEXTURED, FOG (1 linear, 2 exponential, 3 squared).
// Lighting and fog are worked out per vertex: the directional sun and ambient light are exact on
// the game's flat low-poly faces, fog changes slowly across even the ground's big cells, and it
// leaves the pixels little to do on a software rasteriser, which pays for every value passed to
// them too: the vertex colour is folded into the light terms here.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec4 vBase;  // lit: colour times ambient light and emission; unlit: colour; alpha in w
#ifdef TEXTURED
uniform vec4 uUvTransform;  // tiling in xy, offset in zw
out vec2 vUv;
#endif
#if FOG > 0
uniform vec3 uFogParams;  // density, start, end
out float vFog;           // 0 clear, 1 all fog
#endif
#ifdef LIT
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform float uSmoothness;
uniform float uTwoSided;
out vec3 vSun;       // colour times sunlight: what shadows take away
out vec3 vSpecular;  // added after the texture, also taken away by shadows
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform vec2 uShadowFade;  // view depths where shadows start to fade and are gone
out vec4 vShadowPos;       // map position in xyz, fade in w
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 color = uColor * aColor;
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
    float depth = max(dot(world.xyz - uCameraPos, uCameraForward), 0.0);
#if FOG == 1
    vFog = clamp((depth - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
#elif FOG == 2
    vFog = 1.0 - exp(-uFogParams.x * depth);
#elif FOG == 3
    float k = uFogParams.x * depth;
    vFog = 1.0 - exp(-k * k);
#endif
#if defined(LIT) || defined(SHADOWS)
    // Inverse-transpose of a rotation-and-scale matrix, without inverting it.
    mat3 m = mat3(aModel);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-10))) + vec3(0.0, 1e-7, 0.0));
#endif
#ifdef LIT
    float ndl = dot(n, uLightDir);
    ndl = uTwoSided > 0.5 ? abs(ndl) : max(ndl, 0.0);
    vSun = color.rgb * uLightColor * ndl;
    vec3 h = normalize(uLightDir + normalize(uCameraPos - world.xyz));
    float shine = ndl > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6 : 0.0;
    vSpecular = uLightColor * shine;
    vBase = vec4(color.rgb * (uAmbient + uEmission), color.a);
#else
    vBase = color;
#endif
#ifdef SHADOWS
    vShadowPos.xyz = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;  // orthographic: w is 1
    // Linear in depth, so interpolating it per vertex is exact.
    vShadowPos.w = (depth - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-3);
#endif
    gl_Position = uViewProj * world;
}
)";

// ShadowLight returns 1 for full sun and 0 for full shadow. The soft variant averages four
// diagonal taps, so three lit taps of four give 0.75. The final mix takes the strongest reason to
// ignore the map: a point outside it, the distance fade, or a surface whose receive flag is 0. In
// the packed variant the three channels are weighted back into one depth, and the 2e-4 margin
// stops a surface from shadowing itself through rounding. Fog is mixed in last, over the lit and
// textured colour, and leaves alpha alone.
const char* const kSurfaceFragment = R"(
in vec4 vBase;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uMainTex;
#endif
#if FOG > 0
in float vFog;
uniform vec3 uFogColor;
#endif
#ifdef LIT
in vec3 vSun;
in vec3 vSpecular;
#else
uniform vec3 uEmission;
#endif
#ifdef SHADOWS
in vec4 vShadowPos;
#ifdef PACKED_SHADOWS
uniform highp sampler2D uShadowMap;  // depth packed into rgb (see kDepthFragment)
#else
uniform highp sampler2DShadow uShadowMap;
#endif
uniform vec2 uShadowParams;  // texel size, receive (0 or 1)
#endif
out vec4 fragColor;

#ifdef SHADOWS
#ifdef PACKED_SHADOWS
// 1 where the point at depth z is nearer the sun than what the map holds at uv.
float Lit(vec2 uv, float z) {
    float d = dot(texture(uShadowMap, uv).rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0));
    return z <= d + 2e-4 ? 1.0 : 0.0;
}
#else
float Lit(vec2 uv, float z) { return texture(uShadowMap, vec3(uv, z)); }
#endif
float ShadowLight() {
    vec3 p = vShadowPos.xyz;
#ifdef SOFT_SHADOWS
    float t = uShadowParams.x;
    float s = 0.25 * (Lit(p.xy + vec2(-t, -t), p.z) + Lit(p.xy + vec2(t, -t), p.z) + Lit(p.xy + vec2(-t, t), p.z) +
                      Lit(p.xy + vec2(t, t), p.z));
#else
    float s = Lit(p.xy, p.z);
#endif
    // Outside the map, beyond the shadow distance and on surfaces that take no shadows: lit.
    vec2 edge = abs(p.xy - 0.5);
    float outside = max(edge.x, edge.y) > 0.5 || p.z >= 1.0 ? 1.0 : 0.0;
    return mix(s, 1.0, max(max(outside, clamp(vShadowPos.w, 0.0, 1.0)), 1.0 - uShadowParams.y));
}
#endif

void main() {
#ifdef TEXTURED
    vec4 tex = texture(uMainTex, vUv);
#else
    vec4 tex = vec4(1.0);
#endif
#ifdef LIT
#ifdef SHADOWS
    float light = ShadowLight();
#else
    float light = 1.0;
#endif
    vec3 color = tex.rgb * (vBase.rgb + vSun * light) + vSpecular * light;
#else
    vec3 color = tex.rgb * vBase.rgb + uEmission;
#endif
#if FOG > 0
    color = mix(color, uFogColor, vFog);
#endif
    fragColor = vec4(color, vBase.a * tex.a);
}
)";

// Reads only the position and the instance matrix, at the same locations 0 and 4 as the surface
// shader, so a mesh's vertex array serves both without a second layout. A change to either
// location has to be made in both places.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

// Each channel keeps what the one before could not hold, and taking away the next channel's share
// leaves whole 255ths. Depth 0.5 gives 0.5 in all three at first, then 127/255, 127/255 and 0.5;
// weighted by 1, 1/255 and 1/65025 these add up to 0.5 again. The cap at 0.99999 matters because
// fract(1.0) is 0, which would turn the farthest depth into the nearest. Without PACKED the empty
// main is enough, as the depth buffer is written without it.
const char* const kDepthFragment = R"(
// PACKED: the depth goes into an 8-bit colour map, 8 bits a channel: a software rasteriser reads
// such a map several times faster than a depth texture.
#ifdef PACKED
out vec4 fragColor;
void main() {
    vec3 enc = fract(min(gl_FragCoord.z, 0.99999) * vec3(1.0, 255.0, 65025.0));
    enc -= enc.yzz * vec3(1.0 / 255.0, 1.0 / 255.0, 0.0);
    fragColor = vec4(enc, 1.0);
}
#else
void main() {}
#endif
)";

// Vertex numbers 0, 1 and 2 become the corners (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the screen without any vertex buffer. Its depth is exactly 1, the far plane, so against a
// buffer cleared to 1 a GL_LESS test would reject it and GL_LEQUAL lets it through. The direction
// is left unnormalised so that it interpolates straight across the triangle; the fragment half
// normalises it.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;  // inverse of projection times the view's rotation
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = w.xyz / w.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Layers are applied in order: gradient, sun or moon, clouds, stars, then horizon fog over them
// all, gone once the direction's height reaches 0.3. The square root makes the gradient change
// fastest near the horizon: height 0.25 is already halfway to the zenith colour. Repeated squaring
// gives the sun's glow the 16th power of the cosine. Clouds project the direction onto a flat
// layer, where the added 0.12 bounds the stretch at the horizon, and Fbm divides by 0.875, the sum
// of its weights 0.5, 0.25 and 0.125. A star appears only in cells whose hash exceeds 0.9965,
// brighter the further above.
const char* const kSkyFragment = R"(
// Variants: SUN (a sun disc and glow), MOON, STARS, CLOUDS.
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun (or the moon at night)
uniform vec3 uSunColor;
uniform vec4 uSky;       // stars, clouds, star radius (in star cells), time in seconds
uniform vec4 uFog;       // colour, amount at the horizon
out vec4 fragColor;

#if defined(STARS)
float Hash3(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif
#if defined(CLOUDS)
float Hash2(vec2 p) {
    p = fract(p * vec2(0.3183099, 0.3678794) + vec2(0.71, 0.113));
    p *= 17.0;
    return fract(p.x * p.y * (p.x + p.y));
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash2(i), Hash2(i + vec2(1.0, 0.0)), u.x), mix(Hash2(i + vec2(0.0, 1.0)), Hash2(i + vec2(1.0, 1.0)), u.x), u.y);
}
float Fbm(vec2 p) {
    float a = 0.5, s = 0.0;
    for (int i = 0; i < 3; ++i) {
        s += a * Noise(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        a *= 0.5;
    }
    return s / 0.875;
}
#endif

void main() {
    vec3 d = normalize(vDir);
    float h = d.y;
    vec3 col = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : mix(uHorizon, uGround, min(sqrt(-h) * 1.6, 1.0));
#if defined(SUN) || defined(MOON)
    float sd = max(dot(d, uSunDir), 0.0);
#endif
#if defined(SUN)
    float g = sd * sd;
    g *= g;
    g *= g;
    col += uSunColor * (smoothstep(0.9990, 0.9995, sd) * 3.0 + g * g * 0.3);
#elif defined(MOON)
    col += vec3(0.85, 0.88, 1.0) * smoothstep(0.9993, 0.9996, sd);
#endif
#if defined(CLOUDS)
    if (h > 0.0) {
        vec2 uv = d.xz / (h + 0.12) * 0.9 + vec2(uSky.w * 0.004, uSky.w * 0.0015);
        float n = Fbm(uv);
        float cover = smoothstep(1.0 - uSky.y * 0.75, 1.05 - uSky.y * 0.35, n + 0.25 * uSky.y);
#if defined(MOON)
        vec3 cloud = uHorizon * 1.3;
#else
        vec3 cloud = mix(vec3(0.97), uHorizon * 0.85, n * uSky.y);
#endif
        col = mix(col, cloud, cover * smoothstep(0.0, 0.08, h));
    }
#endif
#if defined(STARS)
    if (h > 0.0) {
        vec3 q = d * 260.0;
        float r = Hash3(floor(q));
        if (r > 0.9965) {
            float twinkle = 0.75 + 0.25 * sin(uSky.w * 3.0 + r * 600.0);
            float s = (1.0 - smoothstep(uSky.z * 0.2, uSky.z, length(fract(q) - 0.5))) * (r - 0.9965) / 0.0035;
            col += vec3(s * twinkle * uSky.x * smoothstep(0.0, 0.2, h));
        }
    }
#endif
    col = mix(col, uFog.rgb, uFog.a * (1.0 - smoothstep(0.0, 0.3, abs(h))));
    fragColor = vec4(col, 1.0);
}
)";

// Corners arrive already in world space, so there is no model matrix, and the position is handed
// on for the fragment half to measure fog per pixel. Uv and colour sit at locations 1 and 2 here,
// unlike in the mesh shaders.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The fog mode is picked at run time from uFogParams.x, with density, start and end in yzw. As the
// mode arrives as a float, the tests sit halfway between whole numbers: 2.0 passes 0.5 and 1.5 and
// stops at 2.5, the plain exponential. Distance is measured straight from the camera, not along
// its forward axis as for meshes. Mixing an additive particle towards the fog colour would add
// that colour to the picture as light, so it is scaled towards black instead.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec4 uFogParams;
uniform float uAdditive;
out vec4 fragColor;
float FogAmount(float d) {
    if (uFogParams.x < 0.5) return 0.0;
    if (uFogParams.x < 1.5) return clamp((d - uFogParams.z) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
    float k = uFogParams.y * d;
    if (uFogParams.x < 2.5) return 1.0 - exp(-k);
    return 1.0 - exp(-k * k);
}
void main() {
    vec4 c = uColor * vColor * texture(uMainTex, vUv);
    float f = FogAmount(length(vWorld - uCameraPos));
    // Added light fades out in fog; blended smoke takes on the fog colour.
    if (uAdditive > 0.5) c.rgb *= 1.0 - f; else c.rgb = mix(c.rgb, uFogColor, f);
    fragColor = c;
}
)";

// Pixels map to clip space without flipping y, so (0,0) is the bottom left corner: on an 800 by
// 600 screen, (400,150) becomes (0,-0.5). uScreen must not be zero in either direction.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A white texel leaves the vertex colour as it is, and a glyph's coverage scales only alpha:
// coverage 0.5 with vertex alpha 0.8 gives 0.4. Colour is not multiplied by alpha here, so the
// blend mode has to do it.
const char* const kUiFragment = R"(
// Plain colour reads the atlas's white block, letters its white glyphs with their coverage in
// alpha, sprites their own texels: one read serves them all.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Only aLocal differs in meaning from corner to corner; the drop's centre, radius and look must be
// written identically to all four, or interpolation would bend the lens across the quad.
const char* const kWaterDropVertex = R"(
// One drop is a quad in window pixels; every corner carries the drop's centre, radius, opacity
// and shimmer phase so the fragments need no per-drop uniforms.
layout(location = 0) in vec2 aPosition;  // pixels
layout(location = 1) in vec2 aLocal;     // -1..1 across the drop
layout(location = 2) in vec3 aDrop;      // centre (pixels), radius (pixels)
layout(location = 3) in vec2 aLook;      // opacity, shimmer phase
uniform vec2 uScreen;
out vec2 vLocal;
out vec3 vDrop;
out vec2 vLook;
void main() {
    vLocal = aLocal;
    vDrop = aDrop;
    vLook = aLook;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kWaterDropFragment = R"(
// A drop is a little lens: the picture behind it is pulled in towards its centre, more so near
// the rim, which darkens where the water curves away and brightens at the bottom where it
// gathers light; a highlight sits up and to the left.
in vec2 vLocal;
in vec3 vDrop;
in vec2 vLook;
uniform sampler2D uScene;   // the picture, copied where the drops are (window pixels)
uniform vec2 uScreen;
uniform vec4 uClamp;        // the camera's viewport in pixels: min xy, max xy
uniform vec4 uTint;         // tint rgb, distortion
uniform float uTime;
out vec4 fragColor;
void main() {
    float r2 = dot(vLocal, vLocal);
    if (r2 > 1.0) discard;
    float r = sqrt(r2);
    float shimmer = 0.04 * sin(uTime * 4.0 + vLook.y + r * 9.0);
    float pull = 1.0 - uTint.a * (0.6 + r2) + shimmer * uTint.a;
    vec2 at = clamp(vDrop.xy + vLocal * vDrop.z * pull, uClamp.xy, uClamp.zw);
    vec3 c = texture(uScene, at / uScreen).rgb * uTint.rgb;
    float rim = smoothstep(0.7, 1.0, r);
    c *= 1.0 - 0.3 * rim;
    // Light gathered into the lower rim, and the sky caught up and to the left.
    c += vec3(0.22 * rim * smoothstep(0.1, 0.9, -vLocal.y));
    vec2 h = vLocal - vec2(-0.35, 0.4);
    c += vec3(0.5 * (1.0 - smoothstep(0.0, 0.3, length(h))));
    fragColor = vec4(c, vLook.x * (1.0 - smoothstep(0.85, 1.0, r)));
}
)";

// The same three-vertex triangle as the sky's, but its uvs run from 0 to 2, so the visible part
// covers exactly 0 to 1. It lies at middle depth, so a pass that must reach every pixel should not
// test depth.
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is copied along with colour. When source and target differ in size, the texture's own
// filter settings decide how it is scaled.
const char* const kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";
}  // namespace rr::gl::shaders
