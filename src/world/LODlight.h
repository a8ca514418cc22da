#pragma once
#include <vector>

#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class MeshVisual;
class SceneObject;

// A street lamp: its glow and night-only objects show at night, and its head wears the
// night or the day material.
class LODlight : public Component {
 public:
  float distance = 0.0f;  // to the camera, refreshed every frame
  Ref<SceneObject> flare;       // the glow; required
  Ref<SceneObject> lowObjects;  // light pools and the like; required
  Ref<SceneObject> poste;       // the post with its renderer; optional
  MaterialRef On;               // lamp head at night
  MaterialRef Off;              // lamp head by day
  std::vector<MaterialRef> mats;  // the post's whole material list; entry 1 is the head

  void onStart() override;
  void onFrame() override;

 private:
  // Gives the post's renderer the list, writing only the entries that differ, so the
  // per-frame hand-over costs a few pointer compares.
  void sendMaterials(MeshVisual& visual) const;

  Ref<SceneObject> CamPosition_;
  Ref<MeshVisual> posteVisual_;  // the post's renderer, looked up once
};
