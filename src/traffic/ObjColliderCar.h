#pragma once
#include "core/audio/SoundClip.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class CollisionShape;

// One of a car's two sensor volumes, in front or behind. It remembers for half a second
// that something touched it (`atv`) and that a car or a person was in it (`transito`),
// and honks at people standing in it.
class ObjColliderCar : public Component {
 public:
  bool atv = false;          // something was in the volume within the last 0.5 s
  bool transito = false;     // a car or a person was in it within the last 0.5 s
  float timeTraffic = 0.0f;  // s of traffic left
  Ref<AudioChannel> S;       // the horn
  SoundClipPtr buzina1, buzina2;

  // Horn sounds played by every sensor since the program started.
  static int hornsSounded() { return horns_; }

  void onFrame() override;
  void onDeactivate() override;
  void onTriggerEnter(CollisionShape& other) override;
  void onTriggerStay(CollisionShape& other) override;

  float timeObjectImpact() const { return timeObjectImpact_; }
  float timeRage() const { return timeRage_; }
  // Someone stands in the volume now (the player or a full pedestrian): a car waits and
  // honks for them rather than backing out as from a car nose to nose.
  bool personInWay() const { return personInWay_ > 0; }

 private:
  void noteObstacleAndCar(CollisionShape& other);
  void soundHorn();

  float timeObjectImpact_ = 0.0f;  // s of impact left
  void honk();
  float timeRage_ = 0.0f;          // s before the horn may sound again
  float personSeen_ = 0.0f;        // s a person in the way is remembered for the horn
  float personInWay_ = 0.0f;       // s a person in the way is remembered, as traffic is
  static inline int horns_ = 0;
};
