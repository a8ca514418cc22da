/*
 * Turns particles, trails and text into world-space triangles, six vertices to a quad, appended to
 * the caller's vector. The view basis turns the quads toward the eye, except for flat trails and
 * for text that keeps its object's axes. Nothing carries over between calls but the per-thread
 * scratch buffers for text.
 */
#include "platform/render/SpriteGeometry.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "core/render/ParticleEmitter.h"
#include "core/render/TrailEmitter.h"
#include "core/render/WorldText.h"
#include "core/scene/SceneObject.h"

namespace {

// Corners must run in order round the quad, since both triangles share the diagonal from 0 to 2
// and the texture coordinates follow the same order.
void quad(std::vector<SpriteVertex>& out, const Vec3 p[4], const Rgba& c, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
}

}  // namespace

namespace SpriteGeometry {

void appendParticles(const ParticleEmitter& e, const ViewBasis& view, std::vector<SpriteVertex>& out) {
  for (const auto& p : e.particles()) {
    // A particle without a lifetime takes its end colour and size, which also avoids dividing by
    // zero.
    float t = p.life > 0 ? p.age / p.life : 1.0f;
    Rgba c = Rgba::lerp(e.startColor, e.endColor, t);
    float half = 0.5f * Mathf::lerp(e.startSize, e.endSize, t);
    Vec3 corners[4];
    if (e.streak) {
      Vec3 tail = p.position - p.velocity * e.streakLength;
      Vec3 axis = p.position - tail;
      // At right angles to both the flight and the line to the eye, so the streak shows its full
      // width. A still particle has no such direction, hence the fallback below.
      Vec3 side = Vec3::cross(axis, view.position - p.position).normalized() * half;
      if (side.sqrMagnitude() == 0.0f) side = view.right * half;
      corners[0] = tail - side;
      corners[1] = tail + side;
      corners[2] = p.position + side;
      corners[3] = p.position - side;
      quad(out, corners, c, 0.5f, 0.5f, 0.5f, 0.5f);  // the middle of the dot: solid
    } else {
      Vec3 r = view.right * half, u = view.up * half;
      corners[0] = p.position - r - u;
      corners[1] = p.position + r - u;
      corners[2] = p.position + r + u;
      corners[3] = p.position - r + u;
      quad(out, corners, c);
    }
  }
}

void appendTrail(const TrailEmitter& t, const ViewBasis& view, float now, std::vector<SpriteVertex>& out) {
  const auto& pts = t.points();
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const auto& a = pts[i - 1];
    const auto& b = pts[i];
    Vec3 axis = b.position - a.position;
    // Points closer than 0.00001 apart give no usable direction for the ribbon's width.
    if (axis.sqrMagnitude() < 1e-10f) continue;
    auto sideAt = [&](const TrailEmitter::Point& p) {
      Vec3 across = t.flat ? Vec3::cross(axis, p.up) : Vec3::cross(axis, view.position - p.position);
      return across.normalized() * (0.5f * t.width);
    };
    // Alpha falls in a straight line with age: a point born 1.5 seconds ago in a 2 second trail
    // keeps a quarter of it.
    auto fade = [&](const TrailEmitter::Point& p) { return t.color.withAlpha(t.color.a * Mathf::clamp01(1.0f - (now - p.born) / t.time)); };
    Vec3 sa = sideAt(a), sb = sideAt(b);
    Rgba ca = fade(a), cb = fade(b);
    Vec3 lift = t.flat ? a.up * 0.02f : Vec3{};  // keep skid marks above the road
    Vec3 p[4] = {a.position - sa + lift, a.position + sa + lift, b.position + sb + lift, b.position - sb + lift};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Rgba* cs[4] = {&ca, &ca, &cb, &cb};
    // Written out here because quad() takes one colour, while each end of a segment has its own
    // fade.
    for (int k : {0, 1, 2, 0, 2, 3}) out.push_back({p[k].x, p[k].y, p[k].z, uv[k][0], uv[k][1], cs[k]->r, cs[k]->g, cs[k]->b, cs[k]->a});
  }
}

void appendText(const WorldText& t, const ViewBasis& view, std::vector<SpriteVertex>& out) {
  if (t.text.empty()) return;
  // stb_easy_font: 16-byte vertices (x, y, z, colour), four per quad, y down, capitals
  // about 7 units tall.
  static thread_local std::vector<char> buffer(64 * 1024);
  static thread_local std::string text;  // stb wants a mutable copy; this one keeps its capacity
  text = t.text;
  // A quad takes 64 bytes, so the buffer holds 1024 of them; stb stops there and the rest of a
  // longer text is dropped.
  int quads = stb_easy_font_print(0, 0, text.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  float width = static_cast<float>(stb_easy_font_width(text.data()));
  float s = t.size / 7.0f;
  const SceneObject& obj = t.object();
  Vec3 origin = obj.position();
  Vec3 right = t.faceCamera ? view.right : obj.right();
  Vec3 up = t.faceCamera ? view.up : obj.up();
  for (int q = 0; q < quads; ++q) {
    Vec3 p[4];
    for (int k = 0; k < 4; ++k) {
      const float* v = reinterpret_cast<const float*>(buffer.data() + (q * 4 + k) * 16);
      // Centres the text across and puts the middle of a 7-unit capital at the origin, with y
      // turned upward. For size 0.7 and width 40, the point (0, 0) lands at (-2, 0.35).
      float lx = (v[0] - width * 0.5f) * s, ly = (3.5f - v[1]) * s;
      p[k] = origin + right * lx + up * ly;
    }
    quad(out, p, t.color, 0.5f, 0.5f, 0.5f, 0.5f);
  }
}

}  // namespace SpriteGeometry
