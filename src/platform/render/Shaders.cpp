/*
 * Holds the GLSL text for lit meshes, the shadow map, the sky, sprites, screen effects and the
 * canvas. The strings have no #version line, so one must be put in front before they are compiled.
 * Uniform names and attribute locations form a contract with the C++ side: renaming or renumbering
 * one here means changing the code that sets it. Screen effects are bodies without declarations;
 * post() adds the shared ones, and postVertex supplies their coordinates.
 */
#include "platform/render/Shaders.h"

#include "core/render/Texture.h"

// The shader text spells the stride out as 256 and its half as 128, which the compiler can't tie
// to the constant. This stops the build if Texture changes its stride alone.
static_assert(Texture::LayerStride == 256.0f, "the lit shader picks a layer by 256 in u");

namespace Shaders {

// Fog and sky colour, shared by the lit and sprite programs.
#define BOULEVARD_FOG                                                               \
  "uniform int uFogMode;\n"                                                         \
  "uniform vec3 uFogColor;\n"                                                       \
  "uniform vec3 uFogParams;\n" /* density, start, end */                            \
  "vec3 applyFog(vec3 c, float dist) {\n"                                           \
  "  float f = 1.0;\n"                                                              \
  "  if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);\n" \
  "  else if (uFogMode == 2) f = exp(-uFogParams.x * dist);\n"                      \
  "  else if (uFogMode == 3) { float d = uFogParams.x * dist; f = exp(-d * d); }\n" \
  "  return mix(uFogColor, c, f);\n"                                                \
  "}\n"

// The model matrix arrives as four columns per copy. Dividing the normal by squared scale before
// multiplying gives the inverse transpose: at scale 2 along x, the x part ends up as 1/2. In
// layered mode a u of 640.25 means layer floor(2.5) = 2 and a real u of 640.25 - 512 - 128 = 0.25;
// the 128 centres the range so u may run negative. World mapping projects along the normal's
// largest axis, ties going to y, then x, so floors use xz. vLayer is flat because a blended layer
// number would pick a wrong layer.
const char* litVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;  // rgb, and in w the main texture's vertical offset
uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform vec4 uDetailST;
uniform int uWorldMapped;
uniform int uLayered;  // the main texture is layers; u carries a vertex's layer (Texture::layerU)
uniform mat4 uShadowLookup;
uniform float uShadowOffset;  // metres along the normal: keeps lit faces out of their own shadow
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vDetailUv;
out vec4 vColor;
out vec3 vEmission;
out vec3 vShadow;
flat out float vLayer;
void main() {
  vColor = aColor;
  vEmission = aEmission.rgb;
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 w = model * vec4(aPos, 1.0);
  // Normals of a scaled object: divide by the squared scale (no shear in our poses).
  vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vWorld = w.xyz;
  vShadow = (uShadowLookup * vec4(w.xyz + vNormal * (uShadowOffset * inversesqrt(max(dot(vNormal, vNormal), 1e-12))), 1.0)).xyz;
  vec2 uv = aUv;
  vLayer = 0.0;
  if (uLayered == 1) {
    vLayer = floor(uv.x / 256.0);
    uv.x -= vLayer * 256.0 + 128.0;
  }
  if (uWorldMapped == 1) {
    vec3 a = abs(vNormal);
    uv = a.y >= max(a.x, a.z) ? w.xz : a.x >= a.z ? vec2(w.z, w.y) : w.xy;
  }
  vUv = uv * uMainST.zw + vec2(uMainST.x, aEmission.w);  // each copy's vertical offset: its row of a shared texture
  vDetailUv = aUv * uDetailST.zw + uDetailST.xy;
  gl_Position = uViewProj * w;
}
)";

// The w of uLightColor tells the kind: above 2.5 directional, above 1.5 spot, otherwise point. For
// the last two, uLightPos.w is the range, and strength falls as (1 - x*x) squared: 0.5625 at half
// range, 0 at the end. The loop stops at 16, the size of the arrays, whatever uLightCount says.
// With masked emission the texture's alpha is the glow mask, so opacity comes from the vertex
// colour alone. Detail is doubled so that a 0.5 grey changes nothing. Shadows are looked up just
// for faces turned to the sun, and fog comes last so it also covers glow and reflections.
const char* litFragment = BOULEVARD_FOG R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vDetailUv;
in vec4 vColor;
in vec3 vEmission;
in vec3 vShadow;
flat in float vLayer;
uniform sampler2D uMainTex;
uniform highp sampler2DArray uMainLayers;
uniform int uLayered;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadows
uniform float uShadowTexel;
uniform sampler2D uDetailTex;
uniform sampler2D uCookie;
uniform int uUseDetail;
uniform int uEmissionMasked;
uniform int uLit;
uniform int uUseFog;
uniform float uSpecular;
uniform float uReflectivity;
uniform vec3 uCameraPos;
uniform vec3 uSunToward;
uniform vec3 uSunColor;
uniform int uCookieLight;  // -2 none, -1 the sun, -3 a light not in this draw, else that pixel light
uniform int uCookieMode;   // 1 tiled across a directional light, 2 projected by a spot
uniform vec3 uCookieRight;
uniform vec3 uCookieUp;
uniform vec3 uCookieForward;
uniform vec3 uCookieOrigin;
uniform float uCookieSize;  // metres per repeat (tiled) or tan of the half cone (projected)
uniform vec3 uAmbient;
uniform float uReflection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform int uLightCount;
uniform vec4 uLightPos[16];
uniform vec4 uLightColor[16];
uniform vec4 uLightDir[16];
out vec4 fragColor;

vec3 cookieAt(vec3 p) {
  if (uCookieMode == 1) return texture(uCookie, vec2(dot(p, uCookieRight), dot(p, uCookieUp)) / uCookieSize).rgb;
  vec3 d = p - uCookieOrigin;
  float z = dot(d, uCookieForward);
  if (z <= 1e-3) return vec3(0.0);
  vec2 uv = vec2(dot(d, uCookieRight), dot(d, uCookieUp)) / (z * uCookieSize) * 0.5 + 0.5;
  return texture(uCookie, clamp(uv, 0.0, 1.0)).rgb;
}

// Share of the key light that reaches here: four bilinear compares (16 texels) for a soft
// edge, fading out toward the border of the map.
float sunShadow() {
  vec3 p = vShadow;
  vec2 off = abs(p.xy - 0.5) * 2.0;
  float edge = max(off.x, off.y);
  if (uShadowStrength <= 0.0 || edge >= 1.0 || p.z >= 1.0) return 1.0;
  float t = uShadowTexel;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * t, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * t, p.z));
  lit *= 2.0;
  float shade = uShadowStrength * (1.0 - lit * 0.25) * (1.0 - smoothstep(0.8, 1.0, edge));
  return 1.0 - shade;
}

vec3 skyColor(vec3 d) { return mix(uSkyHorizon, uSkyTop, sqrt(clamp(d.y, 0.0, 1.0))); }

void main() {
  vec4 tex = uLayered == 1 ? texture(uMainLayers, vec3(vUv, vLayer)) : texture(uMainTex, vUv);
  vec4 albedo = tex * vColor;
  float glow = 1.0;  // where the emission shows
  if (uEmissionMasked == 1) {
    glow = tex.a;
    albedo.a = vColor.a;
  }
  if (uUseDetail == 1) albedo.rgb *= texture(uDetailTex, vDetailUv).rgb * 2.0;
  vec3 c = albedo.rgb;
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  if (uLit == 1) {
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 v = toEye / max(dist, 1e-4);
    vec3 sun = uSunColor;
    if (uCookieLight == -1) sun *= cookieAt(vWorld);
    float ndl = max(dot(n, uSunToward), 0.0);
    if (ndl > 0.0) sun *= sunShadow();
    vec3 h = normalize(uSunToward + v);
    vec3 light = uAmbient + sun * ndl;
    vec3 spec = sun * (uSpecular * pow(max(dot(n, h), 0.0), 32.0) * step(0.0, ndl));
    for (int i = 0; i < 16; ++i) {
      if (i >= uLightCount) break;
      vec3 l;
      float att = 1.0;
      if (uLightColor[i].w > 2.5) {  // another directional light
        l = -uLightDir[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorld;
        float len = length(d);
        l = d / max(len, 1e-4);
        float x = len / uLightPos[i].w;
        att = clamp(1.0 - x * x, 0.0, 1.0);
        att *= att;
        if (uLightColor[i].w > 1.5) {  // spot: fade at the cone's edge
          float cosA = dot(-l, uLightDir[i].xyz);
          att *= clamp((cosA - uLightDir[i].w) / max(1.0 - uLightDir[i].w, 1e-3) * 4.0, 0.0, 1.0);
        }
      }
      vec3 lc = uLightColor[i].rgb;
      if (i == uCookieLight) lc *= cookieAt(vWorld);
      light += lc * (att * max(dot(n, l), 0.0));
    }
    c = c * light + spec + skyColor(reflect(-v, n)) * (uReflectivity * uReflection);
  }
  c += vEmission * glow;
  if (uUseFog == 1) c = applyFog(c, dist);
  fragColor = vec4(c, albedo.a);
}
)";

// Uses litVertex's locations for position and model matrix, so the same vertex layout can feed
// both programs; the gap at 1 and 2 is the normal and uv it doesn't need. Moving a location in one
// shader means moving it in the other.
const char* shadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0)); }
)";

// Empty because depth is written without it. No texture is read and nothing is discarded, so a
// surface with transparent texels still casts the shadow of its whole shape.
const char* shadowFragment = R"(
void main() {}
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers the screen
// without a vertex buffer. Depth comes out at exactly 1, the usual clear value, so with depth
// testing on the comparison must let equal depths pass. vFar is the corner taken back to world
// space, from which the fragment shader gets its view direction.
const char* skyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 f = uInvViewProj * vec4(p, 1.0, 1.0);
  vFar = f.xyz / f.w;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: behind everything drawn
}
)";

// The square root makes the colour change fastest near the horizon: at d.y = 0.25 it is already
// half way to uSkyTop. Below, the ground colour is full from d.y = -0.25. The warm band peaks with
// the sun at y = -0.05 and is gone at 0.25 and -0.35. The key light is added after the exposure,
// so exposure doesn't scale it, and its early return on zero power also guards the division by
// power. The small 1e-4 offsets keep normalize() from a zero vector when the sun or the view
// points straight up.
const char* skyFragment = R"(
in vec3 vFar;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunToward;
uniform vec3 uSunColor;
uniform float uExposure;
out vec4 fragColor;

// The key light's disc: a bright light burns white with a wide glow; a dim one (the moon)
// shows a pale, mottled face whatever its power.
vec3 keyDisc(vec3 d) {
  float power = max(uSunColor.r, max(uSunColor.g, uSunColor.b));
  if (power <= 0.0) return vec3(0.0);
  float c = dot(d, uSunToward);
  float moon = 1.0 - clamp(power * 2.0, 0.0, 1.0);
  float radius = mix(0.02, 0.028, moon);
  float a = acos(clamp(c, -1.0, 1.0));
  float disc = 1.0 - smoothstep(radius * 0.8, radius, a);
  vec3 tint = uSunColor / power;
  vec3 side = normalize(cross(uSunToward, vec3(0.0, 1.0, 0.0)) + vec3(1e-4));
  vec2 face = vec2(dot(d, side), dot(d, cross(side, uSunToward))) / radius;
  float maria = 0.78 + 0.22 * sin(face.x * 5.0 + 1.3) * sin(face.y * 4.0 - 0.7);
  vec3 body = mix(tint * max(power * 4.0, 1.0), tint * 0.95 * maria + vec3(0.05), moon) * disc;
  float glow = pow(max(c, 0.0), 64.0) * 0.5 + pow(max(c, 0.0), 6.0) * mix(0.18, 0.08, moon);
  return body + uSunColor * glow;
}

void main() {
  vec3 d = normalize(vFar - uCameraPos);
  vec3 c = d.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(d.y)) : mix(uSkyHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
  // Dawn and dusk: a warm band along the horizon on the sun's side while it is low.
  float low = 1.0 - smoothstep(0.0, 0.3, abs(uSunToward.y + 0.05));
  vec2 flatSun = normalize(uSunToward.xz + vec2(1e-4));
  float facing = max(dot(normalize(d.xz + vec2(1e-4)), flatSun), 0.0);
  float band = exp(-abs(d.y) * 9.0) * (0.35 + 0.65 * facing * facing);
  c += vec3(0.2, 0.09, 0.02) * (low * band);
  c *= uExposure;
  if (d.y > -0.02) c += keyDisc(d);
  fragColor = vec4(c, 1.0);
}
)";

// Positions are already in world space, so there is no model matrix. The locations mean something
// else here than in litVertex: 1 is the uv and 2 the colour, so the two need separate vertex
// layouts. Distance is taken per vertex and interpolated.
const char* spriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
  vUv = aUv;
  vColor = aColor;
  vDist = length(aPos - uCameraPos);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog changes the colour but not alpha, so a sprite keeps its soft edges. In applyFog the factor
// is the share of the original colour left: in mode 1 with start 10 and end 50, a distance of 30
// gives 0.5. A mode other than 1, 2 or 3 leaves the colour as it was.
const char* spriteFragment = BOULEVARD_FOG R"(
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform int uUseFog;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  if (uUseFog == 1) c.rgb = applyFog(c.rgb, vDist);
  fragColor = c;
}
)";

// Ids 0, 1 and 2 give uv (0,0), (2,0) and (0,2). The part inside the screen runs from 0 to 1, and
// the rest of the triangle is clipped. It needs no attributes, but a core profile still wants a
// vertex array bound for the draw.
const char* postVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A body must not declare vUv, uSrc, uTexel, fragColor or luma again, or it won't compile. luma's
// weights add up to 1, so white stays at 1 and thresholds can be given on the scale of the
// picture. The result is a temporary string; keep it alive while its characters are in use.
std::string post(const char* body) {
  return std::string("in vec2 vUv;\nuniform sampler2D uSrc;\nuniform vec2 uTexel;\nout vec4 fragColor;\n"
                     "float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n") + body;
}

// Alpha is written as 1, as in the other effect bodies, so whatever blended draws left in the
// source's alpha goes no further.
const char* copyBody = "void main() { fragColor = vec4(texture(uSrc, vUv).rgb, 1.0); }\n";

// Blurs along one direction, so a full blur takes two passes, with uDir as (1,0) and then (0,1).
// The offsets fall between texels on purpose: with linear filtering one fetch averages two
// neighbours, and five fetches do the work of nine. The centre weight plus twice each side weight
// comes to 1, so brightness holds over repeated passes; keep that sum when changing them.
const char* blurBody = R"(
uniform vec2 uDir;
void main() {
  vec2 s = uDir * uTexel;
  vec3 c = texture(uSrc, vUv).rgb * 0.227027;
  c += (texture(uSrc, vUv + s * 1.3846).rgb + texture(uSrc, vUv - s * 1.3846).rgb) * 0.3162162;
  c += (texture(uSrc, vUv + s * 3.2308).rgb + texture(uSrc, vUv - s * 3.2308).rgb) * 0.0702703;
  fragColor = vec4(c, 1.0);
}
)";

// The offset shifts brightness before the clamp: 0.9 with an offset of 0.2 ends at 1, not 1.1.
const char* greyscaleBody = R"(
uniform float uRampOffset;
void main() {
  float g = clamp(luma(texture(uSrc, vUv).rgb) + uRampOffset, 0.0, 1.0);
  fragColor = vec4(g, g, g, 1.0);
}
)";

// Gain comes first, then lift, then gamma, then saturation, and changing the order changes the
// picture. uGamma is the exponent itself, so 2 takes 0.5 down to 0.25. The max() is needed because
// a negative lift could push a channel below zero, where pow() is undefined. Saturation 0 gives
// grey, 1 leaves the colour, and more exaggerates it.
const char* curvesBody = R"(
uniform vec3 uLift;
uniform vec3 uGamma;
uniform vec3 uGain;
uniform float uSaturation;
void main() {
  vec3 c = pow(max(texture(uSrc, vUv).rgb * uGain + uLift, vec3(0.0)), uGamma);
  c = mix(vec3(luma(c)), c, uSaturation);
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// A hard cut by brightness: a pixel at or above the threshold keeps its whole colour, the rest
// turn black. The threshold isn't subtracted from what is kept.
const char* brightBody = R"(
uniform float uThreshold;
void main() {
  vec3 c = texture(uSrc, vUv).rgb;
  fragColor = vec4(c * step(uThreshold, luma(c)), 1.0);
}
)";

const char* addBody = R"(
uniform sampler2D uOther;
uniform float uIntensity;
void main() { fragColor = vec4(texture(uSrc, vUv).rgb + texture(uOther, vUv).rgb * uIntensity, 1.0); }
)";

// Walks from the pixel toward the sun in 24 steps and counts bright samples, each weighing 0.96 of
// the one before. uLength is the share of the way covered, so 0.5 stops about half way. If each
// sample is bright, the weights sum to about 15.6, so at most about 0.65 of uShaftColor *
// uIntensity is added. The underscore in step_ keeps the built-in step() callable.
const char* shaftsBody = R"(
uniform vec2 uSunUv;
uniform float uThreshold;
uniform float uLength;
uniform vec3 uShaftColor;
uniform float uIntensity;
void main() {
  vec3 base = texture(uSrc, vUv).rgb;
  vec2 step_ = (uSunUv - vUv) * (uLength / 24.0);
  vec2 p = vUv;
  float sum = 0.0;
  float w = 1.0;
  for (int i = 0; i < 24; ++i) {
    vec3 s = texture(uSrc, p).rgb;
    sum += step(uThreshold, luma(s)) * w;
    w *= 0.96;
    p += step_;
  }
  fragColor = vec4(base + uShaftColor * (sum / 24.0) * uIntensity, 1.0);
}
)";

// Pushes each channel away from its value in uOther where the two differ by at least the
// threshold. With 0.6 against 0.5, a threshold of 0.05 and an intensity of 0.5, the result is
// 0.65; with a threshold of 0.2 it stays 0.6. Small differences such as noise are thus left alone.
const char* contrastBody = R"(
uniform sampler2D uOther;
uniform float uIntensity;
uniform float uThreshold;
void main() {
  vec3 c = texture(uSrc, vUv).rgb;
  vec3 d = c - texture(uOther, vUv).rgb;
  vec3 keep = step(vec3(uThreshold), abs(d));
  fragColor = vec4(clamp(c + d * keep * uIntensity, 0.0, 1.0), 1.0);
}
)";

// One vertex format serves the different canvas shapes, so they can share a buffer. aParams holds
// the kind in x, the filled share in y and a ring's thickness in z, and must be equal at a shape's
// corners because it is interpolated. The fragment shader adds 0.5 before cutting the kind to an
// integer, since 2.9999 would otherwise turn a ring into a disc. A fill of 0.25 keeps the quarter
// clockwise from the top; from 0.999 up the angle test is skipped, so a full shape has no seam.
const char* uiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
uniform mat4 uProj;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vLocal = aLocal;
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// Kinds: 0 solid, 1 glyph, 2 disc, 3 ring, 4 arrow, 5 image (UiSprite's order).
const char* uiFragment = R"(
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
  int kind = int(vParams.x + 0.5);
  float fill = vParams.y;
  vec4 c = vColor;
  float r = length(vLocal);
  float aa = fwidth(r) + 1e-4;
  if (kind == 1) c.a *= texture(uAtlas, vUv).r;
  else if (kind == 2) c.a *= clamp((1.0 - r) / aa, 0.0, 1.0);
  else if (kind == 3) c.a *= clamp((1.0 - r) / aa, 0.0, 1.0) * clamp((r - (1.0 - vParams.z)) / aa, 0.0, 1.0);
  else if (kind == 4) {
    bool head = vLocal.y >= 0.0 && abs(vLocal.x) <= 1.0 - vLocal.y;
    bool shaft = vLocal.y < 0.0 && abs(vLocal.x) <= 0.35;
    if (!head && !shaft) discard;
  } else if (kind == 5) c *= texture(uImage, vUv);
  if (fill < 0.999) {
    float a = atan(vLocal.x, vLocal.y);  // 0 at the top, clockwise positive
    if (a < 0.0) a += 6.2831853;
    if (a > fill * 6.2831853) discard;
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

}  // namespace Shaders
