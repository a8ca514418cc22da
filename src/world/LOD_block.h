#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// A city block: the detailed block within `limit` of the camera, the low model (when
// there is one) beyond it.
class LOD_block : public Component {
 public:
  float limit = 180.0f;      // metres
  Ref<SceneObject> close;    // the detailed block; required
  Ref<SceneObject> low;      // the low model; optional

  void onStart() override;
  void onFrame() override;

  float distanceToCamera() const { return distance_; }

 private:
  float distance_ = 0.0f;
  Ref<SceneObject> posCam_;
};
