#pragma once
#include <array>

#include "core/camera/OrbitSpec.h"
#include "contracts/CarDoor.h"
#include "core/scene/Ref.h"

class AnimController;
class Player;
class SceneObject;
class UiButton;
class Vehicle;

// A car's door: shows the door button while the player stands by it on foot, seats the
// player (pulling out a pedestrian driver first), hands the car over two seconds later,
// and opens the doors when a driver gets in or out.
class SystemDoor : public CarDoor {
 public:
  Ref<SceneObject> chair;  // the driver's seat
  Ref<SceneObject> door;   // the door point, with the DoorCollision volume; active while the player drives

 private:
  Ref<SceneObject> Player_;  // the player's object, from the input hub once it is known

 public:
  Ref<SceneObject> but_door;  // the door button; one button may serve every car

 private:
  float distace_ = 0.0f;  // m from the door point to the player, last frame

 public:
  Ref<Vehicle> scriptCar;
  Ref<AnimController> ani;                // optional door animation
  std::array<OrbitSpec, 3> CamAttributes;  // the car rig's orbits for this car: top, middle, bottom
  float typeEnter = 0.0f;                 // the figure's "EnterType" for this car
  bool bus = false;                       // bus doors: "Open" for a while instead of door states

 private:
  float TimeDoorBus_ = 0.0f;  // s the bus doors stay open

 public:
  void Ok_door();
  void Out_door(bool value) override;
  SceneObject* doorPoint() const override { return door.get(); }
  bool drivesItself() const override;

  bool callOperation(std::string_view name) override;
  void onFrame() override;

  // Read-outs for tests and tools.
  float distance() const { return distace_; }
  float timeDoorBus() const { return TimeDoorBus_; }
  SceneObject* player() const { return Player_.get(); }

 protected:
  // Where the pedestrian driver and the car damage plug in (tests watch them here).
  virtual void DriverExitingCar(SceneObject& driver);  // the pedestrian driver gets out
  virtual void ResetCollisionTimer();                  // the car's collision timer := -2

 private:
  void StarVehicle();
  void findPlayer();
  void showButton(bool show);
  bool mayEnter();
  // The Player of Player_, looked up again only when Player_ changes.
  Player* playerOf();
  void animateBusDoors();
  bool doorAnimationReady() const;
  SceneObject* viewObject() const;

  bool showing_ = false;  // this car put the door button on screen
  const SceneObject* playerOf_ = nullptr;  // the object playerCache_ was found on
  Ref<Player> playerCache_;
};
