#pragma once
#include <vector>

#include "platform/render/DrawItem.h"
#include "platform/render/ShadowMap.h"

class Camera;
class GlAssets;
class GlProgram;
class MeshBatcher;
class VisualCollector;
struct Lighting;

// The key light's shadow map around the main camera, when the light casts shadows, the
// preset draws them and the light stands above the horizon; low light fades them out.
class ShadowPass {
 public:
  ShadowPass(GlAssets& assets) : assets_(assets) {}

  void draw(const Camera& cam, const Lighting& lighting, const VisualCollector& collector, MeshBatcher& batcher);
  // This frame's strength, 0 when the key light casts none.
  float strength() const { return strength_; }
  void off() { strength_ = 0; }
  // The map, its lookup and its strength for the lit program.
  void setLookupUniforms(GlProgram& lit);

 private:
  GlAssets& assets_;
  ShadowMap map_;
  std::vector<DrawItem> casters_;
  float strength_ = 0;
};
