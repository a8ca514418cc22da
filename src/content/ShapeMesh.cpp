/*
 * Builds triangle meshes from a list of cross-sections. ringAt() blends the two rings next to a
 * height, point() turns the blended ring and an angle into a position, and normal() measures the
 * slope between nearby points. skin() and patch() sample these on a grid and join the rows with
 * stitch(), while triangle() settles the winding from the normals, so vertices need their normals
 * before they are indexed. The free functions at the end work on finished meshes.
 */
#include "content/ShapeMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/math/Mathf.h"

namespace ShapeMesh {
namespace {

// The power is taken of the size alone and the sign put back, because pow of a negative base with
// a fractional exponent is NaN: (-0.25, 0.5) gives -0.5.
float signedPow(float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); }

// Faces the side the vertex normals point to, as the renderer expects (see Mesh).
void triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vec3& pa = m.vertices[a].position;
  const Vec3 face = Vec3::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
  // Skips triangles with next to no area, such as those where a ring shrinks to a point; their
  // direction would be noise. The test is on the cross product, whose length is twice the area.
  if (face.sqrMagnitude() < 1e-14f) return;
  const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
  // Swapping two corners reverses the winding, so callers may pass corners in either order.
  if (Vec3::dot(face, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Quads between consecutive rows of `columns + 1` vertices starting at `base`.
void stitch(Mesh& m, std::uint32_t base, int rows, int columns) {
  // A row holds one vertex more than it has columns, because the seam is stored twice, at both
  // ends of the texture's u.
  auto at = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * (columns + 1) + c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      triangle(m, at(r, c), at(r, c + 1), at(r + 1, c + 1));
      triangle(m, at(r, c), at(r + 1, c + 1), at(r + 1, c));
    }
}

Ring mix(const Ring& x, const Ring& y, float t) {
  auto l = [t](float p, float q) { return p + (q - p) * t; };
  // The values are in Ring's field order; a field added there must be added here too.
  return {l(x.at, y.at), l(x.a, y.a), l(x.b, y.b), l(x.ca, y.ca), l(x.cb, y.cb), l(x.power, y.power), l(x.topWidth, y.topWidth)};
}

}  // namespace

// There must be at least one ring: the lookups read the first and last without a check, and skin()
// needs two.
Loft::Loft(Axis axis, std::vector<Ring> rings) : axis_(axis), rings_(std::move(rings)) {}

Ring Loft::ringAt(float at) const {
  if (at <= rings_.front().at) return rings_.front();
  for (std::size_t i = 1; i < rings_.size(); ++i)
    if (at <= rings_[i].at) {
      const float span = rings_[i].at - rings_[i - 1].at;
      // Halfway between rings at 0.1 and 0.22, `at` 0.16 gives t = 0.5. Rings almost on top of
      // each other would divide by nearly zero, so the later one is taken whole.
      return mix(rings_[i - 1], rings_[i], span > 1e-6f ? (at - rings_[i - 1].at) / span : 1.0f);
    }
  return rings_.back();
}

Vec3 Loft::core(float at) const {
  const Ring r = ringAt(at);
  return axis_ == Axis::Y ? Vec3{r.ca, at, r.cb} : Vec3{r.ca, r.cb, at};
}

Vec3 Loft::point(float at, float around) const {
  const Ring r = ringAt(at);
  // Wrapped first, so a ring's last point is its first exactly (boxy powers magnify the
  // last bit of sin 2 pi into a crack).
  const float theta = (around - std::floor(around)) * 2.0f * Mathf::PI;
  // Power 2 gives exponent 1, a plain ellipse. Power 4 gives 0.5, which lifts the 45 degree point
  // from 0.71 to 0.84 of each half size, toward the corner. The floor of 0.5 keeps the exponent at
  // 4 or less.
  const float e = 2.0f / std::max(r.power, 0.5f);
  const float v = signedPow(std::sin(theta), e);
  float x = r.a * signedPow(std::cos(theta), e);
  // v runs from 0 at the sides to 1 at the +b end, so the narrowing starts without a step: with
  // topWidth 0.8, x is scaled by 0.9 at v = 0.5.
  if (v > 0) x *= 1.0f + (r.topWidth - 1.0f) * v;
  const float y = r.b * v;
  // Heights past the ends land on the end section, matching the ring that ringAt() holds there.
  const float clamped = std::clamp(at, start(), end());
  return axis_ == Axis::Y ? Vec3{r.ca + x, clamped, r.cb + y} : Vec3{r.ca + x, r.cb + y, clamped};
}

Vec3 Loft::normal(float at, float around) const {
  constexpr float e = 1e-3f;
  // At an end the difference becomes one-sided, since point() would clamp the outer sample anyway.
  const float lo = std::max(at - e, start()), hi = std::min(at + e, end());
  // Differences of a millimetre: scaled up before normalising, which gives up on short vectors.
  const Vec3 along = (point(hi, around) - point(lo, around)) * 1000.0f;
  // May step below 0 or past 1 around, which point() wraps.
  const Vec3 side = (point(at, around + e) - point(at, around - e)) * 1000.0f;
  Vec3 n = Vec3::cross(side, along);
  const Vec3 out = (point(at, around) - core(at)) * 1000.0f;
  // Where the section has shrunk to almost nothing the cross product vanishes, and the direction
  // away from the core stands in for it.
  if (n.sqrMagnitude() < 1e-8f) n = out;
  // The cross product points inward for Axis::Y and outward for Axis::Z, so it is turned to face
  // away from the core.
  if (Vec3::dot(n, out) < 0) n = -n;
  return n.sqrMagnitude() > 1e-8f ? n.normalized() : axisDir();
}

// The rim gets vertices of its own rather than the skin's, so that the cap can have one flat
// normal and the edge stays sharp.
void Loft::cap(Mesh& m, float at, int around, bool atEnd) const {
  const Vec3 n = atEnd ? axisDir() : -axisDir();
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({core(at), n, {0.5f, 0.5f}});
  for (int j = 0; j <= around; ++j) {
    const float u = static_cast<float>(j) / static_cast<float>(around);
    m.vertices.push_back({point(at, u), n, {u, atEnd ? 1.0f : 0.0f}});
  }
  for (int j = 0; j < around; ++j) triangle(m, centre, centre + 1 + static_cast<std::uint32_t>(j), centre + 2 + static_cast<std::uint32_t>(j));
}

Mesh Loft::skin(int around, int between) const {
  std::vector<float> stations;
  for (std::size_t i = 0; i < rings_.size(); ++i) {
    stations.push_back(rings_[i].at);
    if (i + 1 == rings_.size()) break;
    // With `between` 1, rings at 0 and 0.1 get one station at 0.05.
    for (int k = 1; k <= between; ++k)
      stations.push_back(Mathf::lerp(rings_[i].at, rings_[i + 1].at, static_cast<float>(k) / static_cast<float>(between + 1)));
  }
  Mesh m;
  for (std::size_t i = 0; i < stations.size(); ++i)
    for (int j = 0; j <= around; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(around);
      m.vertices.push_back({point(stations[i], u), normal(stations[i], u),
                            {u, static_cast<float>(i) / static_cast<float>(stations.size() - 1)}});
    }
  stitch(m, 0, static_cast<int>(stations.size()) - 1, around);
  cap(m, start(), around, false);
  cap(m, end(), around, true);
  m.recalculateBounds();
  return m;
}

Mesh Loft::patch(float at0, float at1, float around0, float around1, int along, int aroundCount, float offset) const {
  return patch([at0](float) { return at0; }, at1, around0, around1, along, aroundCount, offset);
}

// The piece is an open sheet without caps. Both counts must be at least 1, as they are divisors.
Mesh Loft::patch(const std::function<float(float)>& from, float at1, float around0, float around1, int along,
                 int aroundCount, float offset) const {
  Mesh m;
  for (int i = 0; i <= along; ++i)
    for (int j = 0; j <= aroundCount; ++j) {
      const float u = Mathf::lerp(around0, around1, static_cast<float>(j) / static_cast<float>(aroundCount));
      // Each column has its own start but the same number of rows, so rows crowd together where
      // the start is high: to 0.545 in 6 rows, a start of -0.28 gives steps of 0.1375 and a start
      // of 0.3 steps of about 0.041.
      const float at = Mathf::lerp(from(u), at1, static_cast<float>(i) / static_cast<float>(along));
      const Vec3 n = normal(at, u);
      m.vertices.push_back({point(at, u) + n * offset, n,
                            {static_cast<float>(j) / static_cast<float>(aroundCount), static_cast<float>(i) / static_cast<float>(along)}});
    }
  stitch(m, 0, along, aroundCount);
  m.recalculateBounds();
  return m;
}

void paletteUv(Mesh& m, const Vec2& uv) {
  for (MeshVertex& v : m.vertices) v.uv = uv;
}

void intoFrame(Mesh& m, const Vec3& origin, const Vec3& size) {
  for (MeshVertex& v : m.vertices) {
    v.position = Vec3{(v.position.x - origin.x) / size.x, (v.position.y - origin.y) / size.y, (v.position.z - origin.z) / size.z};
    // Normals are multiplied where positions are divided, the inverse transpose of that scaling;
    // dividing both would tilt them off the surface. No component of `size` may be zero.
    v.normal = Vec3::scale(v.normal, size).normalized();
  }
  m.recalculateBounds();
}

MeshRef merged(const std::vector<const Mesh*>& parts, bool slots) {
  auto m = std::make_shared<Mesh>();
  // The pointers are followed unchecked, so none may be null. With `slots`, a part's place in the
  // list is its submesh number.
  for (std::size_t i = 0; i < parts.size(); ++i)
    m->append(*parts[i], Vec3::zero(), Quat::identity(), Vec3::one(), slots ? static_cast<int>(i) : 0);
  m->markChanged();
  return m;
}

}  // namespace ShapeMesh
