#include "platform/render/VisualCollector.h"

#include <algorithm>
#include <cmath>

#include "core/render/Camera.h"
#include "core/render/DetailGroup.h"
#include "core/render/MeshVisual.h"
#include "core/scene/SceneObject.h"
#include "platform/render/GlAssets.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/ViewPass.h"

void VisualCollector::chooseDetail(const Vec3& eye) {
  hiddenByDetail_.clear();
  for (DetailGroup* d : detailGroups) {
    if (!d->isActiveAndEnabled()) continue;
    int shown = d->levelFor(Vec3::distance(d->object().position(), eye));
    for (std::size_t i = 0; i < d->levels.size(); ++i)
      if (static_cast<int>(i) != shown)
        for (auto& v : d->levels[i].visuals)
          if (v) hiddenByDetail_.push_back(v.get());
  }
  std::sort(hiddenByDetail_.begin(), hiddenByDetail_.end());
}

VisualCollector::Placed VisualCollector::place(const MeshVisual& v) {
  const SceneObject& o = v.object();
  const Mesh& mesh = *v.mesh;
  Vec3 scale = o.lossyScale();
  Mat4 model = Mat4::trs(o.position(), o.rotation(), scale);
  Vec3 centre = model.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
  Vec3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
  float radius = Vec3::scale(half, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}).magnitude();
  return {model, centre, radius};
}

bool VisualCollector::shownTo(const MeshVisual& v, const Camera& cam) const {
  if (!v.mesh || v.materials.empty() || !v.isActiveAndEnabled()) return false;
  if (!(cam.cullingMask & (1u << (static_cast<unsigned>(v.layer) & 31u)))) return false;
  return !std::binary_search(hiddenByDetail_.begin(), hiddenByDetail_.end(), &v);
}

void VisualCollector::collect(const ViewPass& pass, GlAssets& assets, std::vector<DrawItem>& items) const {
  items.clear();
  for (MeshVisual* v : visuals) {
    if (!shownTo(*v, *pass.camera)) continue;
    if (v->skyLayer) {
      float size = 1.8f * std::max(pass.camera->farClip, pass.camera->nearClip + 0.01f);
      addSubMeshes(*v, Mat4::trs(pass.position, v->object().rotation(), {size, size, size}), 1e9f, pass.position, 1e9f, assets, items);
      continue;
    }
    const Placed p = place(*v);
    float distance = Vec3::distance(p.centre, pass.position);
    if (distance - p.radius > pass.reach) continue;
    if (p.radius * pass.pixelsPerMetre < pass.camera->minPixelRadius * std::max(distance, 1e-3f)) continue;
    if (pass.frustum.excludes(p.centre, p.radius)) continue;
    addSubMeshes(*v, p.model, distance, p.centre, p.radius, assets, items);
  }
}

void VisualCollector::addSubMeshes(const MeshVisual& v, const Mat4& model, float distance, const Vec3& centre, float radius, GlAssets& assets,
                                   std::vector<DrawItem>& items) {
  const Mesh& mesh = *v.mesh;
  GlAssets::GlMesh& glMesh = assets.mesh(v.mesh);
  int subs = mesh.subMeshCount();
  for (int i = 0; i < subs; ++i) {
    const MaterialRef& m = v.materials[static_cast<std::size_t>(std::min(i, static_cast<int>(v.materials.size()) - 1))];
    SubMesh range = mesh.subMesh(i);
    if (!m || range.indexCount == 0) continue;
    // A blended surface with no alpha (the stars by day) adds nothing to the picture.
    if (m->blend != BlendMode::Opaque && m->color.a <= 0) continue;
    items.push_back({&glMesh, &mesh, range, m.get(), model, distance, 0, centre, radius});
  }
}

void VisualCollector::collectCasters(const Camera& cam, const ShadowMap& shadow, GlAssets& assets, std::vector<DrawItem>& casters) const {
  casters.clear();
  for (MeshVisual* v : visuals) {
    if (v->skyLayer || !v->castShadows || !shownTo(*v, cam)) continue;
    const Placed p = place(*v);
    if (!shadow.reaches(p.centre, p.radius)) continue;
    const Mesh& mesh = *v->mesh;
    GlAssets::GlMesh& glMesh = assets.mesh(v->mesh);
    int subs = mesh.subMeshCount();
    for (int i = 0; i < subs; ++i) {
      const MaterialRef& m = v->materials[static_cast<std::size_t>(std::min(i, static_cast<int>(v->materials.size()) - 1))];
      SubMesh range = mesh.subMesh(i);
      if (!m || range.indexCount == 0 || m->blend != BlendMode::Opaque || m->shader != MaterialShader::Lit) continue;
      casters.push_back({&glMesh, &mesh, range, m.get(), p.model, 0});
    }
  }
}
