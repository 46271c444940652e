#include "backend/sdl/gl_shaders.h"

namespace rr::gl::shaders {
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // tiling in xy, offset in zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec4 vShadowPos;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Inverse-transpose of a rotation-and-scale matrix, without inverting it.
    mat3 m = mat3(aModel);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-10)));
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
#ifdef SHADOWS
    vec3 n = normalize(vNormal + vec3(0.0, 1e-6, 0.0));
    vShadowPos = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec4 uFogParams;  // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
#ifdef LIT
uniform vec3 uLightDir;   // towards the light
uniform vec3 uLightColor; // colour times intensity
uniform vec3 uAmbient;
uniform float uSmoothness;
#endif
#ifdef SHADOWS
in vec4 vShadowPos;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // texel size, fade start, fade end, receive (0 or 1)
#endif
out vec4 fragColor;

float FogAmount(float d) {
    if (uFogParams.x < 0.5) return 0.0;
    if (uFogParams.x < 1.5) return clamp((d - uFogParams.z) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
    float k = uFogParams.y * d;
    if (uFogParams.x < 2.5) return 1.0 - exp(-k);
    return 1.0 - exp(-k * k);
}

#ifdef SHADOWS
float ShadowLight() {
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (uShadowParams.w < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SOFT_SHADOWS
    float t = uShadowParams.x;
    float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z)));
#else
    float s = texture(uShadowMap, p);
#endif
    float d = length(vWorld - uCameraPos);
    float fade = clamp((d - uShadowParams.y) / max(uShadowParams.z - uShadowParams.y, 1e-3), 0.0, 1.0);
    return mix(s, 1.0, fade);
}
#endif

void main() {
    vec4 base = uColor * vColor * texture(uMainTex, vUv);
    vec3 color = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uLightDir), 0.0);
    float light = 1.0;
#ifdef SHADOWS
    if (ndl > 0.0) light = ShadowLight();
#endif
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(uLightDir + v);
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6 : 0.0;
    color = base.rgb * (uAmbient + uLightColor * (ndl * light)) + uLightColor * (spec * light);
#endif
    color += uEmission;
    color = mix(color, uFogColor, FogAmount(length(vWorld - uCameraPos)));
    fragColor = vec4(color, base.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

const char* const kDepthFragment = R"(
void main() {}
)";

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

const char* const kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun (or the moon at night)
uniform vec3 uSunColor;
uniform vec4 uSky;       // stars, clouds, style (0 clear day, 1 overcast, 2 night), time in seconds
uniform vec4 uFog;       // colour, amount at the horizon
out vec4 fragColor;

float Hash3(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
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
    for (int i = 0; i < 4; ++i) {
        s += a * Noise(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        a *= 0.5;
    }
    return s;
}

void main() {
    vec3 d = normalize(vDir);
    float h = d.y;
    float style = uSky.z;
    vec3 col;
    if (h >= 0.0)
        col = mix(uHorizon, uZenith, pow(h, 0.5));
    else
        col = mix(uHorizon, uGround, clamp(pow(-h, 0.4) * 1.6, 0.0, 1.0));
    float sd = max(dot(d, uSunDir), 0.0);
    if (style < 0.5) {
        col += uSunColor * (smoothstep(0.9990, 0.9995, sd) * 3.0 + pow(sd, 16.0) * 0.3);
    } else if (style > 1.5) {
        col += vec3(0.85, 0.88, 1.0) * (smoothstep(0.9993, 0.9996, sd) + pow(sd, 64.0) * 0.08);
    }
    if (uSky.y > 0.0 && h > 0.0) {
        vec2 uv = d.xz / (h + 0.12) * 0.9 + vec2(uSky.w * 0.004, uSky.w * 0.0015);
        float n = Fbm(uv);
        float cover = smoothstep(1.0 - uSky.y * 0.75, 1.05 - uSky.y * 0.35, n + 0.25 * uSky.y);
        vec3 cloud = style > 1.5 ? uHorizon * 1.3 : mix(vec3(0.97), uHorizon * 0.85, n * uSky.y);
        col = mix(col, cloud, cover * smoothstep(0.0, 0.08, h));
    }
    if (uSky.x > 0.0 && h > 0.0) {
        vec3 q = d * 260.0;
        vec3 cell = floor(q);
        float r = Hash3(cell);
        if (r > 0.9965) {
            float twinkle = 0.75 + 0.25 * sin(uSky.w * 3.0 + r * 600.0);
            float s = (1.0 - smoothstep(0.05, 0.4, length(fract(q) - 0.5))) * (r - 0.9965) / 0.0035;
            col += vec3(s * twinkle * uSky.x * smoothstep(0.0, 0.2, h));
        }
    }
    col = mix(col, uFog.rgb, uFog.a * (1.0 - smoothstep(0.0, 0.3, abs(h))));
    fragColor = vec4(col, 1.0);
}
)";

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

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    if (vMode < 0.5)
        fragColor = vColor;
    else if (vMode < 1.5)
        fragColor = vColor * texture(uTex, vUv);
    else
        fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
}
)";

const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";
}  // namespace rr::gl::shaders
