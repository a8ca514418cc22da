#pragma once
#include "core/math/Vec2.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class ClickFixe;
class FixedTouchField;
class Greyscale;
class Loading;
class OrbitCamera;
class Player;
class SceneObject;
class UiSlider;
class joystick;

// The input hub on the main camera's object: publishes the current player, turns the
// stick and the drag areas into the values movement and cameras read, shows the control
// set that fits, forwards the on-screen buttons and runs the death sequence.
class InputManager : public Component {
 public:
  enum class Moviment { Player_Controller = 0, Car_Controller = 1 };

  bool pressAnalogic = false;  // either stick axis beyond +-0.05
  float mag = 0.0f;            // stick length after clamping, 0..1

 private:
  Vec2 duo;  // stick (horizontal, vertical) clamped to length 1

 public:
  Ref<joystick> joy;
  Ref<FixedTouchField> giro;     // camera drag area on foot
  Ref<FixedTouchField> giroCar;  // camera drag area in a car
  Ref<SceneObject> _Player;      // the player registers its object here
  Ref<SceneObject> CPF;          // death overlay, shown once when the player dies
  Ref<ClickFixe> pique;          // sprint button
  static inline Ref<Player> player;  // the current player; empty until found
  Ref<Greyscale> gray;           // off in play, on from the death
  Ref<OrbitCamera> camKey1, camKey2, camKey3;  // the on-foot rigs
  Ref<OrbitCamera> camCar;                     // the car rig
  Ref<UiSlider> sensibility;     // camera sensitivity; scales the drag input
  Ref<Loading> loading_;

 private:
  Moviment TypeMoviment = Moviment::Player_Controller;  // control set the last step asked for

 public:
  Ref<SceneObject> PlayerController;  // root of the on-foot control set
  Ref<SceneObject> CarController;     // root of the in-car control set

 private:
  float speedACCE = 0.0f;  // smoothed sprint, 0..1

 public:
  float Horizontal();
  float Vertical();
  // Each call moves the smoothed sprint value one step.
  float Acceleration();
  float Analogic_H();
  float Analogic_V();
  void Ok_Attack();
  void Ok_Jump();
  void OutDoor();

  Vec2 stick() const { return duo; }
  Moviment typeMoviment() const { return TypeMoviment; }
  float sprintValue() const { return speedACCE; }

  void onStart() override;
  void onPhysicsStep() override;
  bool callOperation(std::string_view name) override;

 private:
  void FindPlayer();
  void DeathSequence();
  void UpdateStick();
  void Cam(OrbitCamera& cam);
  void DeadCam(OrbitCamera& cam);
  void GetLoading();
  void SystemCanvas();
  // The rigs that exist, in the order camKey1, camKey2, camKey3, camCar.
  template <class F>
  void forEachRig(F&& fn);
  FixedTouchField* activeDragArea() const;
  static bool gamePanelOpen();
};
