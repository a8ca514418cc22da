#pragma once
#include <vector>

#include "core/math/Vec3.h"
#include "platform/render/DrawItem.h"

class Camera;
class DetailGroup;
class GlAssets;
class MeshVisual;
class ShadowMap;
struct ViewPass;

// The scene's mesh visuals, and per pass the submeshes a view or the shadow map shows:
// culled by layer, level of detail, draw distance, size on the picture and frustum.
class VisualCollector {
 public:
  std::vector<MeshVisual*> visuals;
  std::vector<DetailGroup*> detailGroups;

  // Level of detail from the main camera, once for every pass.
  void chooseDetail(const Vec3& eye);
  void collect(const ViewPass& pass, GlAssets& assets, std::vector<DrawItem>& items) const;
  // Opaque lit surfaces the camera could show whose bounds reach into the shadow map.
  void collectCasters(const Camera& cam, const ShadowMap& shadow, GlAssets& assets, std::vector<DrawItem>& casters) const;

 private:
  struct Placed {
    Mat4 model;
    Vec3 centre;
    float radius;
  };
  static Placed place(const MeshVisual& v);
  bool shownTo(const MeshVisual& v, const Camera& cam) const;
  static void addSubMeshes(const MeshVisual& v, const Mat4& model, float distance, const Vec3& centre, float radius, GlAssets& assets,
                           std::vector<DrawItem>& items);

  std::vector<const MeshVisual*> hiddenByDetail_;  // sorted
};
