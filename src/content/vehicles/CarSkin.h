#pragma once
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/render/Mesh.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

struct Material;
class MeshVisual;
class SceneObject;

// An unhurt car draws its body, roof, panels and glass as one mesh on its root (paint,
// trim and glass slots), a few draw calls a model however many cars there are. Once a
// part is dented, swings, falls or breaks, or the body's paint changes, the car shows its
// parts one by one again, as the damage needs them.
class CarSkin : public Component {
 public:
  MeshRef whole;  // the body with every part on it
  MeshRef bare;   // the body alone, the parts drawn apart
  std::vector<Ref<MeshVisual>> parts;  // shown apart once the car is hurt

  void onActivate() override;
  void onFrame() override;
  bool showsWhole() const { return wholeShown_; }

 private:
  struct Seen {
    const Material* material = nullptr;
    const SceneObject* parent = nullptr;
    Vec3 position;
    Quat rotation;
  };
  Seen seen(const MeshVisual& part) const;
  bool unhurt() const;
  void show(bool whole);

  std::vector<Seen> seen_;
  const Material* paint_ = nullptr;
  bool wholeShown_ = false;
  bool looked_ = false;  // the parts' looks are noted once their damage has painted them
};
