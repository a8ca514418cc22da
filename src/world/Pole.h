#pragma once
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class SceneObject;
class TrafficSensor;

// A lamp post, sign or bollard that falls when a car drives through it, and is put back
// as a fresh copy once the camera has been more than 70 m away at one of its checks: the
// spare of its kind from the city's PolePool when there is one (the fallen one is stood up
// and put away as the next spare), else a copy made from its template.
class Pole : public Component {
 public:
  std::vector<Ref<SceneObject>> obj;  // the loose pieces that fall
  Ref<TrafficSensor> detection;       // notices passing cars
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

  // Back as its template made it: pieces upright where they stood, waiting bodies, the
  // sensor and the clock cleared.
  void standUp();

  void onDestroy() override;

 private:
  void knockDown();
  void replace();

  struct Rest {
    Vec3 position;
    Quat rotation;
  };
  std::vector<Rest> rest_;  // each piece's local pose as made

  static inline int down_ = 0;     // poles lying in the street now
  static inline int knocked_ = 0;  // poles knocked down since the program started
};
