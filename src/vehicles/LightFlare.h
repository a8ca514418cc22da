#pragma once
#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The glow in front of one lamp: only at night, only within 70 m of the camera, and
// fading out as the lamp turns away from the camera (full to 60 degrees, none past 70).
class LightFlare : public Component {
 private:
  Ref<SceneObject> transCamera;
  float diff = 0.0f;
  Vec3 targetDir;

 public:
  Ref<SceneObject> flare;  // the glow; its material's colour is driven

 private:
  float vetorA = 0.0f;
  float valorlight_ = 0.0f;
  float A_start = 1.0f;

 public:
  Rgba color_;

 private:
  Ref<SceneObject> CamPosition;
  float distance = 0.0f;

 public:
  bool LED = false;  // ignores the distance and is never switched off here

  void onStart() override;
  void onActivate() override { color_.a = 0; }
  void onFrame() override;

  float angle() const { return diff; }
  float alpha() const { return color_.a; }
  float authoredAlpha() const { return A_start; }

 private:
  void workGlow();
};
