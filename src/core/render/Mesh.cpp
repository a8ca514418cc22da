/*
 * Builds the procedural shapes and merges placed meshes into one. The curved shapes and the plane
 * come from addGrid, which lays out rows of vertices and joins them with quads; addTriangle then
 * settles each triangle's winding from the vertex normals, so normals must be right before
 * triangles are added. Each builder ends in finished, which sets the bounds. Mesh::append instead
 * keeps bounds, submesh runs and version up to date itself as parts arrive.
 */
#include "core/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"

namespace {

// Adds triangle a, b, c facing the side its vertex normals point to (clockwise seen
// from the front, as the renderer expects).
void addTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vec3& pa = m.vertices[a].position;
  Vec3 face = Vec3::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
  Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
  // Tests the squared cross product, so triangles whose cross product is shorter than 1e-7 are
  // dropped. At a sphere's pole one edge of each quad shrinks to a point, and only one of its two
  // triangles remains.
  if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (poles of a sphere)
  if (Vec3::dot(face, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must go round the outline in either direction, because the quad is split along a-c.
void addQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  addTriangle(m, a, b, c);
  addTriangle(m, a, c, d);
}

// A latitude-longitude grid; `place` gives position and normal for (u around, v down).
template <class Place>
void addGrid(Mesh& m, int columns, int rows, Place place) {
  // Indices start after the vertices already present, so a grid can be added to a mesh that has
  // some.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      // The first and last columns share positions but have u = 0 and u = 1, so a texture wraps
      // without running backwards across the seam. This makes columns + 1 vertices per row: 17 for
      // 16 segments.
      float u = static_cast<float>(c) / static_cast<float>(columns);
      float v = static_cast<float>(r) / static_cast<float>(rows);
      MeshVertex vx;
      place(u, r, vx);
      vx.uv = {u, 1.0f - v};
      m.vertices.push_back(vx);
    }
  auto at = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * (columns + 1) + c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) addQuad(m, at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
}

// Keeps the version at its starting value, unlike markChanged.
std::shared_ptr<Mesh> finished(std::shared_ptr<Mesh> m) {
  m->recalculateBounds();
  return m;
}

}  // namespace

SubMesh Mesh::subMesh(int i) const {
  // Without submeshes `i` is ignored; otherwise an index outside the list, negative ones included,
  // throws std::out_of_range.
  if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  return subMeshes.at(static_cast<std::size_t>(i));
}

void Mesh::recalculateBounds() {
  if (vertices.empty()) {
    min_ = max_ = {};
    return;
  }
  // Starts from a real vertex, since starting from zero would pull the origin into the bounds of a
  // mesh lying away from it.
  min_ = max_ = vertices[0].position;
  for (auto& v : vertices) {
    min_ = Vec3::min(min_, v.position);
    max_ = Vec3::max(max_, v.position);
  }
}

std::shared_ptr<Mesh> Mesh::box() {
  auto m = std::make_shared<Mesh>();
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Any axis not parallel to n will do: X for the top and bottom, Y for the sides. The faces
    // share no vertices, so each keeps its flat normal, giving 24 vertices in all.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Vec3::cross(n, u);
    auto base = static_cast<std::uint32_t>(m->vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : corners)
      m->vertices.push_back({n * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]), n, {0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1]}});
    addQuad(*m, base, base + 1, base + 2, base + 3);
  }
  return finished(m);
}

std::shared_ptr<Mesh> Mesh::cylinder(int segments) {
  auto m = std::make_shared<Mesh>();
  addGrid(*m, segments, 1, [](float u, int r, MeshVertex& v) {
    float a = u * 2.0f * Mathf::PI;
    v.normal = {std::cos(a), 0, std::sin(a)};
    v.position = {0.5f * v.normal.x, r == 0 ? 1.0f : -1.0f, 0.5f * v.normal.z};
  });
  // The caps get rim vertices of their own because their normals point along Y, while those of the
  // side point outward.
  for (float y : {1.0f, -1.0f}) {
    auto centre = static_cast<std::uint32_t>(m->vertices.size());
    m->vertices.push_back({{0, y, 0}, {0, y, 0}, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
      float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Mathf::PI;
      m->vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, y, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    // The rim repeats its first point at the end, so the last triangle needs no wrap-around. Both
    // caps use the same order, and addTriangle turns the one that would face inward.
    for (int i = 0; i < segments; ++i)
      addTriangle(*m, centre, centre + 1 + static_cast<std::uint32_t>(i), centre + 2 + static_cast<std::uint32_t>(i));
  }
  return finished(m);
}

std::shared_ptr<Mesh> Mesh::sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  addGrid(*m, segments, rings, [rings](float u, int r, MeshVertex& v) {
    float theta = static_cast<float>(r) / static_cast<float>(rings) * Mathf::PI;
    float a = u * 2.0f * Mathf::PI;
    v.normal = {std::sin(theta) * std::cos(a), std::cos(theta), std::sin(theta) * std::sin(a)};
    v.position = v.normal * 0.5f;
  });
  return finished(m);
}

std::shared_ptr<Mesh> Mesh::dome(int segments, int rings) {
  auto m = sphere(segments, rings);
  // Normals are flipped before the quads are built again, because addTriangle reads them to choose
  // the visible side. Flipping them alone would leave the triangles facing outward.
  for (auto& v : m->vertices) v.normal = -v.normal;
  m->indices.clear();
  int cols = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int c = 0; c < segments; ++c) {
      auto at = [&](int rr, int cc) { return static_cast<std::uint32_t>(rr * cols + cc); };
      addQuad(*m, at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
    }
  return finished(m);
}

std::shared_ptr<Mesh> Mesh::capsule(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  int half = std::max(1, rings / 2);
  // Upper cap rows 0..half, lower cap rows half+1..2*half+1; the rows at the equator
  // repeat so the grid's middle band is the straight side.
  addGrid(*m, segments, 2 * half + 1, [half](float u, int r, MeshVertex& v) {
    bool upper = r <= half;
    // Rows after the upper cap step back by one so that both equator rows get the same angle. With
    // rings = 8, half is 4, and rows 4 and 5 both give k = 4 and theta = PI/2, at y = 0.5 and y =
    // -0.5.
    int k = upper ? r : r - 1;
    float theta = static_cast<float>(k) / static_cast<float>(2 * half) * Mathf::PI;
    float a = u * 2.0f * Mathf::PI;
    v.normal = {std::sin(theta) * std::cos(a), std::cos(theta), std::sin(theta) * std::sin(a)};
    v.position = v.normal * 0.5f + Vec3{0, upper ? 0.5f : -0.5f, 0};
  });
  return finished(m);
}

std::shared_ptr<Mesh> Mesh::plane(int cells) {
  auto m = std::make_shared<Mesh>();
  addGrid(*m, cells, cells, [cells](float u, int r, MeshVertex& v) {
    float w = static_cast<float>(r) / static_cast<float>(cells);
    v.position = {(u - 0.5f) * 10.0f, 0, (0.5f - w) * 10.0f};
    v.normal = {0, 1, 0};
  });
  return finished(m);
}

std::shared_ptr<Mesh> Mesh::quad() {
  auto m = std::make_shared<Mesh>();
  Vec3 n{0, 0, -1};
  m->vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}}, {{0.5f, -0.5f, 0}, n, {1, 0}}, {{0.5f, 0.5f, 0}, n, {1, 1}}, {{-0.5f, 0.5f, 0}, n, {0, 1}}};
  addQuad(*m, 0, 1, 2, 3);
  return finished(m);
}

void Mesh::append(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale, int slot) {
  // Indices added before any submesh existed become slot 0, so they keep their material when more
  // slots follow.
  if (subMeshes.empty()) subMeshes.push_back({0, static_cast<std::uint32_t>(indices.size())});
  while (static_cast<int>(subMeshes.size()) <= slot)
    subMeshes.push_back({static_cast<std::uint32_t>(indices.size()), 0});
  const bool wasEmpty = vertices.empty();
  auto base = static_cast<std::uint32_t>(vertices.size());
  // Normals take the inverse scale to stay perpendicular to stretched surfaces, so no scale
  // component may be zero. With scale (2, 1, 1), a normal along (1, 1, 0) turns toward (0.5, 1,
  // 0).
  Vec3 inv{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
  for (const MeshVertex& v : part.vertices) {
    Vec3 p = position + rotation * Vec3::scale(v.position, scale);
    vertices.push_back({p, (rotation * Vec3::scale(v.normal, inv)).normalized(), v.uv});
    // Bounds grow with each part, so merging thousands of parts stays linear.
    min_ = wasEmpty && vertices.size() == base + 1 ? p : Vec3::min(min_, p);
    max_ = wasEmpty && vertices.size() == base + 1 ? p : Vec3::max(max_, p);
  }
  std::vector<std::uint32_t> added;
  added.reserve(part.indices.size());
  // An odd number of negative factors mirrors the part and reverses its winding; swapping two
  // corners turns the triangles back.
  bool mirrored = scale.x * scale.y * scale.z < 0;
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    std::uint32_t a = base + part.indices[i], b = base + part.indices[i + 1], c = base + part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    added.insert(added.end(), {a, b, c});
  }
  SubMesh& target = subMeshes[static_cast<std::size_t>(slot)];
  // The new indices go at the end of the slot's run, so later runs must shift by the same amount.
  // Adding 3 indices to slot 0 of runs {0, 6} and {6, 3} gives {0, 9} and {9, 3}. This relies on
  // the runs lying in slot order without gaps.
  auto at = indices.begin() + target.firstIndex + target.indexCount;
  indices.insert(at, added.begin(), added.end());
  target.indexCount += static_cast<std::uint32_t>(added.size());
  for (std::size_t s = static_cast<std::size_t>(slot) + 1; s < subMeshes.size(); ++s)
    subMeshes[s].firstIndex += static_cast<std::uint32_t>(added.size());
  ++version_;
}
