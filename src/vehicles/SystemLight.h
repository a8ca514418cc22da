#pragma once
#include <vector>

#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class InputVehicleManager;
class SceneObject;
class Vehicle;

// The simple lights of a car: whole lamp objects switched every frame from the car's state.
class SystemLight : public Component {
 public:
  std::vector<Ref<SceneObject>> lights;        // tail lamps; their paint turns to redBrake while braking
  std::vector<Ref<SceneObject>> backs;         // reversing lamps
  std::vector<Ref<SceneObject>> lightForward;  // headlamps
  Ref<InputVehicleManager> input;              // the in-car pedals on the main camera
  Ref<Vehicle> vehicle;
  MaterialRef redNormal;
  MaterialRef redBrake;
  Ref<SceneObject> reverseSound;  // the reversing beeper
  Ref<SceneObject> brakelight;

  void onStart() override;
  void onFrame() override;

  bool braking() const { return braking_; }

 private:
  void showDriven();
  void showParked();
  void showReversing();

  bool braking_ = false;
};
