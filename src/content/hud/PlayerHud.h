#pragma once

class ClickFixe;
class FixedTouchField;
class Greyscale;
class InputManager;
class InputVehicleManager;
class Loading;
class Scene;
class SceneObject;
class UiImage;
class joystick;

// The pieces of the touch HUD that other content links to (the player's bars, the
// city's wiring, tests).
struct PlayerHud {
  SceneObject* canvas = nullptr;
  SceneObject* onFoot = nullptr;  // root of the on-foot control set
  SceneObject* inCar = nullptr;   // root of the in-car control set, inactive at start
  joystick* stick = nullptr;
  FixedTouchField* drag = nullptr;
  FixedTouchField* dragCar = nullptr;
  ClickFixe* sprint = nullptr;
  ClickFixe* steerLeft = nullptr;
  ClickFixe* steerRight = nullptr;
  ClickFixe* accelerate = nullptr;
  ClickFixe* brake = nullptr;
  ClickFixe* reverse = nullptr;
  UiImage* lifeBar = nullptr;        // fill shows life
  UiImage* protectionBar = nullptr;  // fill shows protection
  SceneObject* deathOverlay = nullptr;  // inactive until the player dies
  Greyscale* greyscale = nullptr;       // on the main camera, off until the death
  Loading* loading = nullptr;
  InputManager* input = nullptr;
  InputVehicleManager* vehicleInput = nullptr;
};

// Lays out the city's touch HUD: the on-foot set (floating stick bottom left, camera drag
// area over the right, attack, jump, sprint and auto-run buttons), the in-car set (its
// own drag area, steering left and right, accelerator, brake, reverse, exit-car button),
// life and protection bars, the death overlay and the loading overlay. Puts the input
// hub, the car input and the greyscale effect on the main camera (adding what is
// missing) and links them to the controls. The camera rigs, the slider and the player
// are linked by whoever builds those.
PlayerHud buildPlayerHud(Scene& scene, SceneObject& mainCamera);
