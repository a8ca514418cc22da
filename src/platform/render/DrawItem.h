#pragma once
#include "core/math/Vec3.h"
#include "core/render/Mesh.h"
#include "platform/render/GlAssets.h"
#include "platform/render/Mat4.h"

class Material;

// One submesh of one visual to draw this pass.
struct DrawItem {
  GlAssets::GlMesh* mesh;
  const Mesh* source;
  SubMesh range;
  const Material* material;
  Mat4 model;
  float distance;
  int state = 0;  // materials with equal draw state share a number
  Vec3 centre{};  // the bounding sphere in the world, for the lights that reach it
  float radius = 0;
};
