#pragma once
#include "core/render/Texture.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// A window that shows a room behind it, drawn live by one of the shared room cameras
// while the camera is near; the room seems to shift with the viewing angle.
class WindowsRoom : public Component {
 public:
  Ref<SceneObject> target1;      // the reference the view angles are measured against
  Ref<SceneObject> CameraRoom_;  // the room camera in use; none while far
  Ref<SceneObject> point;        // turned toward the main camera while near

 private:
  float distance_ = 0.0f;

 public:
  float limt = 20.0f;  // m: nearer than this the room shows

  // Signed differences of the two objects' world Euler angles about x (or y), -180..180.
  static float diferenceAngle_X(const SceneObject& target1, const SceneObject& target2);
  static float diferenceAngle_Y(const SceneObject& target1, const SceneObject& target2);

  void onCreate() override;
  void onFrame() override;

  const TextureRef& texture() const { return texture_; }

 private:
  void showRoom(SceneObject& cam);
  void hideRoom();

  TextureRef texture_;  // 256 x 256, made once
};
