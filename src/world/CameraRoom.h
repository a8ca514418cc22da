#pragma once
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The few room cameras that near windows share (on the main camera).
class CameraRoom : public Component {
 public:
  std::vector<Ref<SceneObject>> Cam_;

  // The last inactive camera of the list; when all are busy, the one handed out last.
  Ref<SceneObject> RandonCam();

 private:
  Ref<SceneObject> lol_;
};
