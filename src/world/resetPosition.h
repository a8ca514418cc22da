#pragma once
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// A prop that may be pushed around (a bin, a crate, a cone) and snaps back to its place
// whenever the camera is more than 40 m away.
class resetPosition : public Component {
 public:
  Vec3 RealPosition;             // rest position, local
  Quat RealRotation;             // rest rotation, local
  float distance = 0.0f;         // m to the camera, last frame
  Ref<SceneObject> CamPosition;  // the main camera
  bool atv = false;              // rest pose known; a designer who sets it keeps the two above

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // Props away from their place now.
  static int movedNow() { return moved_; }

 private:
  bool away() const;

  bool counted_ = false;
  static inline int moved_ = 0;
};
