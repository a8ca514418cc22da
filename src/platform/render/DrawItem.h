#pragma once
#include "core/math/Vec3.h"
#include "core/render/Mesh.h"
#include "platform/render/GlAssets.h"
#include "platform/render/Mat4.h"

struct Material;

// One submesh of one visual to draw this pass.
struct DrawItem {
  GlAssets::GlMesh* mesh;
  SubMesh range;
  const Material* material;
  Mat4 model;
  float distance;
  int state = 0;  // materials with equal draw state share a number
  Vec3 centre{};  // the bounding sphere in the world, for the lights that reach it
  float radius = 0;
};

inline bool sameRange(const SubMesh& a, const SubMesh& b) { return a.firstIndex == b.firstIndex && a.indexCount == b.indexCount; }
