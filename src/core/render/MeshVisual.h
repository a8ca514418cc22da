#pragma once
#include <utility>
#include <vector>

#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"
#include "core/scene/Component.h"

// Draws a mesh at its object's pose. Slot i of `materials` colours submesh i; a mesh
// with more submeshes than materials reuses the last material.
class MeshVisual : public Component {
 public:
  MeshRef mesh;
  std::vector<MaterialRef> materials;
  int layer = 0;  // cameras draw the layers in their cullingMask
  // A sky layer (stars, clouds) is drawn around each camera near its far clip, turned
  // with its object, behind everything else; its object's position and scale are unused.
  // Its materials usually want fog off.
  bool skyLayer = false;
  // Whether it throws a sun shadow; ground that nothing stands under need not.
  bool castShadows = true;
  // Never moves once its scene is built (houses, ground, trees): the renderer files it by
  // place once and looks at it only where a view or the shadow map reaches. Set it before
  // the first frame; a static visual that moves is still drawn where it is, but culled
  // where it was filed.
  bool isStatic = false;

  // Hears when visuals of one scene start or stop being drawable (their object activated
  // or not, the visual enabled or not), so a renderer need never look at pooled ones.
  class Watcher {
   public:
    virtual ~Watcher() = default;
    virtual void visualLive(MeshVisual& v, bool live) = 0;
  };
  // One watcher a scene; null stops watching it.
  static void watch(const Scene& scene, Watcher* watcher) {
    std::erase_if(watchers_, [&](const auto& w) { return w.first == &scene; });
    if (watcher) watchers_.emplace_back(&scene, watcher);
  }

  MeshVisual() = default;
  MeshVisual(MeshRef m, MaterialRef mat) : mesh(std::move(m)), materials{std::move(mat)} {}

  // Slot 0 (empty when there is none).
  MaterialRef material() const { return materials.empty() ? MaterialRef() : materials[0]; }
  void setMaterial(MaterialRef m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials[0] = std::move(m);
  }
  // Slot i; throws std::out_of_range outside the list.
  MaterialRef materialAt(std::size_t i) const { return materials.at(i); }
  void setMaterialAt(std::size_t i, MaterialRef m) { materials.at(i) = std::move(m); }

  void onActivate() override { tell(true); }
  void onDeactivate() override { tell(false); }

 private:
  void tell(bool live) {
    for (const auto& [scene, watcher] : watchers_)
      if (scene == &this->scene()) watcher->visualLive(*this, live);
  }
  static inline std::vector<std::pair<const Scene*, Watcher*>> watchers_;
};
