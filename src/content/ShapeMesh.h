#pragma once
#include <functional>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/render/Mesh.h"

// Smooth shapes for the figures and the car bodies: lofts of rounded cross-sections and
// pieces of their skins. Built once at start-up and shared by every visual that shows them.
namespace ShapeMesh {

// A cross-section of a loft at `at` along its axis: a superellipse of half sizes `a` (along
// x) and `b` (the other cross axis) around (`ca`, `cb`). `power` 2 is an ellipse, higher is
// boxier. The width on the +b side narrows to `topWidth` (a car's tumblehome, a chest).
struct Ring {
  float at;
  float a, b;
  float ca = 0.0f, cb = 0.0f;
  float power = 2.0f;
  float topWidth = 1.0f;
};

// Y: rings across x and z (z is b, +b the front); Z: rings across x and y (+b up).
enum class Axis { Y, Z };

class Loft {
 public:
  Loft(Axis axis, std::vector<Ring> rings);  // in rising order of `at`

  Ring ringAt(float at) const;  // interpolated, held at the ends
  // A point of the skin; `around` 0..1 from +x through +b, -x and -b.
  Vec3 point(float at, float around) const;
  float start() const { return rings_.front().at; }
  float end() const { return rings_.back().at; }

  // The closed skin with `around` points a ring, `between` extra rings between two
  // stations, flat caps on both ends.
  Mesh skin(int around, int between = 0) const;
  // A piece of the skin: from `from(around)` (or at0) to at1 along, around0..around1 around
  // (may pass 1 to wrap), pushed `offset` metres out along its normals.
  Mesh patch(float at0, float at1, float around0, float around1, int along, int aroundCount, float offset) const;
  Mesh patch(const std::function<float(float around)>& from, float at1, float around0, float around1, int along,
             int aroundCount, float offset) const;

 private:
  Vec3 core(float at) const;
  Vec3 normal(float at, float around) const;
  Vec3 axisDir() const { return axis_ == Axis::Y ? Vec3{0, 1, 0} : Vec3{0, 0, 1}; }
  void cap(Mesh& m, float at, int around, bool atEnd) const;

  Axis axis_;
  std::vector<Ring> rings_;
};

// Gives every vertex the same texture coordinate (a palette texel).
void paletteUv(Mesh& m, const Vec2& uv);
// The mesh as seen from a frame at `origin` scaled by `size` (positions divided, normals
// kept right for the scaled object).
void intoFrame(Mesh& m, const Vec3& origin, const Vec3& size);
// A shared mesh of the pieces, each its own submesh when `slots` (else one).
MeshRef merged(const std::vector<const Mesh*>& parts, bool slots = false);

}  // namespace ShapeMesh
