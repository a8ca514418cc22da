#pragma once
#include <string>
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class ObjCollider;
class SceneObject;

// A lamp post, sign or bollard that falls when a car drives through it, and is put back
// as a fresh copy once the camera has been more than 70 m away at one of its checks.
class Pole : public Component {
 public:
  std::vector<Ref<SceneObject>> obj;  // the loose pieces that fall
  Ref<ObjCollider> detection;         // notices passing cars
  std::string PrefabName;             // template of a fresh copy

 private:
  float time_ = 0.0f;
  float distance_ = 0.0f;

 public:
  Ref<AudioChannel> som;  // crash

 private:
  bool atv_ = false;
  Ref<SceneObject> CamPosition_;

 public:
  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  bool down() const { return atv_; }
  static int downNow() { return down_; }
  static int knockedDown() { return knocked_; }

  void onDestroy() override;

 private:
  void knockDown();
  void replace();

  static inline int down_ = 0;     // poles lying in the street now
  static inline int knocked_ = 0;  // poles knocked down since the program started
};
