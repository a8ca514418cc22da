#pragma once
#include <vector>

#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class CollisionShape;
class RigidBody;
class SceneObject;
class Vehicle;

// One damageable panel of a car (a door, the bonnet, a bumper): a trigger volume around
// it that knows whether it touches something. Each hit moves the panel one stage on:
// dented paint and broken glass, then hanging on its hinge, then falling off.
class ObjDanoVehicle : public Component {
 public:
  enum DestructionStage { Norm = 0, Kneaded = 1, Swinging = 2, Loose = 3 };

  bool atv = false;                            // something that counts is inside the trigger
  std::vector<DestructionStage> stages;        // entry n is applied at the n-th hit
  std::vector<Ref<CollisionShape>> ignoreCollision;  // never collide with the part's own volume
  int damage = 0;                              // hits taken

 private:
  float time_ = 0.0f;  // s since the last hit, up to 10

 public:
  Ref<SceneObject> ex;       // what last entered the trigger
  Ref<SceneObject> _object;  // the panel: renderer, joint, body, collider, AutoDestroy
  Ref<SceneObject> _glass;   // a lamp or window in the panel
  Ref<SceneObject> spark;    // sparks while scraping
  std::vector<MaterialRef> Normal;     // panel paint per car colour
  std::vector<MaterialRef> Destroyed;  // dented paint per car colour
  Ref<Vehicle> vehicle;
  MaterialRef BrokenGlass;
  int MatColor = 0;  // paint slot of _object's renderer

  // One hit; a part moves at most one stage per three seconds.
  void Dano();
  // Whether the part's volume reaches into a still collider (walls and other still
  // colliders do not report to the volumes a car carries; the car's body hit asks here).
  bool reaches(const CollisionShape& still) const;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(CollisionShape& other) override;
  void onTriggerExit(CollisionShape& other) override;

  float sinceHit() const { return time_; }
  // The stage the part shows now (the last one a hit applied).
  DestructionStage stage() const { return shown_; }
  // Whole again, as its car was made: no hits, the panel on its hinge as before, its paint
  // and glass unbroken. The panel's pose, parent and tags are its car pool's to put back.
  void resetForReuse();

 private:
  void paint(const std::vector<MaterialRef>& set);
  void apply(DestructionStage stage);
  void breakGlass();
  void swing();
  void fallOff();
  void showContact();
  void ignoreOwnCar(CollisionShape* own);
  void renewIgnores();

  DestructionStage shown_ = Norm;
  // The panel's parts as the car was made, for a reset.
  MaterialRef glassAsMade_;
  Ref<RigidBody> hingedToAsMade_;
  bool colliderOnAsMade_ = false, animOnAsMade_ = true;
  long ignoresSeen_ = -1;  // the ignore list as this part last renewed its pairs
};
