/*
 * Scans the whole list and remembers its pick, which stays null until some camera has been found
 * inactive.
 */
#include "world/CameraRoom.h"

#include "core/scene/SceneObject.h"

Ref<SceneObject> CameraRoom::RandonCam() {
  for (const Ref<SceneObject>& cam : Cam_)
    if (cam && !cam->activeSelf()) lol_ = cam;
  return lol_;
}
