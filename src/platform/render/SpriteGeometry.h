#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"

class ParticleEmitter;
class TrailEmitter;
class WorldText;

// Camera-facing geometry built on the CPU each frame: particles, trail ribbons and
// world text, as triangles of textured, coloured vertices.
struct SpriteVertex {
  float x, y, z, u, v, r, g, b, a;
};

struct ViewBasis {
  Vec3 position, right, up, forward;
};

namespace SpriteGeometry {
void appendParticles(const ParticleEmitter& e, const ViewBasis& view, std::vector<SpriteVertex>& out);
void appendTrail(const TrailEmitter& t, const ViewBasis& view, float now, std::vector<SpriteVertex>& out);
void appendText(const WorldText& t, const ViewBasis& view, std::vector<SpriteVertex>& out);
}  // namespace SpriteGeometry
