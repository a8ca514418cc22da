#pragma once
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/physics/FrictionCurve.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class PhysicsWheel;
class RigidBody;
class SceneObject;
class Vehicle;

// The full cars of the hand-overs, made when the city loads: `perModel` copies of each
// model, put away under an inactive object. A hand-over takes one (as its template made
// it), a retirement gives it back; so no car is built or destroyed while the traffic
// comes and goes. A copy that comes back dented or wrecked is made whole again (its panels
// back on their hinges, paint and glass as made); only one that cannot be (a part gone,
// driven by the player) is destroyed when given back, and the model has one copy fewer.
class CarPool : public Component {
 public:
  std::vector<std::string> models;  // template paths ("Cars/Sedan", ...)
  int perModel = 10;                // the full-car cap of nine, plus one

  void onCreate() override;

  // A put-away copy of `path`, placed at `at` and `rot`, still inactive: the caller sets
  // it up and activates its object. Nothing when every copy is out (or the model unknown).
  Vehicle* take(const std::string& path, const Vec3& at, const Quat& rot);
  // Puts the car away for the next hand-out; false when it is not one of this pool's.
  bool giveBack(Vehicle& car);
  int freeCopies(const std::string& path) const;
  // One of the copies of `path`, out or not, to ask what such a car would do; nothing
  // when the model is unknown.
  const Vehicle* model(const std::string& path) const;

  // The scene's car pool, if it has one.
  static CarPool* of(Scene& scene);

 private:
  struct SavedObject {
    Ref<SceneObject> object, parent;
    Vec3 position, scale;
    Quat rotation;
    bool active = true;
    std::string tag;
  };
  struct SavedBody {
    Ref<RigidBody> body;
    bool kinematic = false, gravity = true;
  };
  struct SavedWheel {
    Ref<PhysicsWheel> wheel;
    FrictionCurve forward, sideways;
  };
  struct Copy {
    std::string path;
    Ref<Vehicle> car;
    bool out = false;
    std::vector<SavedObject> objects;  // parents before children
    std::vector<SavedBody> bodies;
    std::vector<SavedWheel> wheels;
  };

  void prepare(const std::string& path);
  static void save(SceneObject& o, Copy& copy);
  static bool asNew(const Copy& copy);
  void restore(Copy& copy);

  Ref<SceneObject> putAway_;
  std::vector<Copy> copies_;
};
