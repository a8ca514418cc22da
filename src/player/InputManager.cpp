/*
 * Each physics step looks up the player or plays its death, then reads the stick, feeds the drag
 * to the camera rigs and switches the control sets. Player registers its object in _Player from
 * its own frame, and the next step here turns that into the shared `player` the attack hooks use.
 * Player reads the stick, drag and sprint values back through the accessors.
 */
#include "player/InputManager.h"

#include <cmath>

#include "core/camera/OrbitCamera.h"
#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "core/render/Greyscale.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "menus/GraphicSystem.h"
#include "core/ui/UiSlider.h"
#include "menus/Loading.h"
#include "player/ClickFixe.h"
#include "player/FixedTouchField.h"
#include "player/Player.h"
#include "player/joystick.h"


void InputManager::onStart() { Time::targetFrameRate = 300; }

void InputManager::onPhysicsStep() {
  if (!player)
    FindPlayer();
  else if (player->life <= 0.0f)
    DeathSequence();
  pressAnalogic = std::fabs(joy->Vertical()) > 0.05f || std::fabs(joy->Horizontal()) > 0.05f;
  joy->object().setActive(true);
  giro->object().setActive(true);
  UpdateStick();
  forEachRig([this](OrbitCamera& cam) { Cam(cam); });
  SystemCanvas();
}

// While _Player is empty the lookup finds nothing and is tried again on the next step.
void InputManager::FindPlayer() {
  if (_Player) player = _Player->get<Player>();
}

// Runs every step from the death on; the greyscale switch marks that the one-time part
// (overlay, reload request, slow motion) has been done.
void InputManager::DeathSequence() {
  forEachRig([this](OrbitCamera& cam) { DeadCam(cam); });
  // Must be tested before the switch is set below, or the overlay and the reload would never
  // start. The slow motion lasts until the next Player::onStart sets the time scale back to 1.
  if (!gray->enabled()) {
    CPF->setActive(true);
    invoke("GetLoading", 2.0f);
    Time::timeScale = 0.5f;
  }
  gray->setEnabled(true);
  gray->rampOffset -= 0.01f * Time::deltaTime();
}

void InputManager::UpdateStick() {
  float h = joy->Horizontal();
  float v = joy->Vertical();
  float length = std::sqrt(h * h + v * v);
  // Only shortens, so a gentle push keeps its strength: (1, 1) becomes about (0.71, 0.71) with mag
  // 1, while (0.3, 0.4) stays and gives mag 0.5, which Player still counts as slow.
  if (length > 1.0f) {
    h /= length;
    v /= length;
  }
  duo = {h, v};
  mag = std::sqrt(h * h + v * v);
}

template <class F>
void InputManager::forEachRig(F&& fn) {
  for (const Ref<OrbitCamera>* rig : {&camKey1, &camKey2, &camKey3, &camCar})
    if (*rig) fn(**rig);
}

void InputManager::Cam(OrbitCamera& cam) {
  // Without a slider the drag passes unscaled. A TouchDist.x of 10 gives Analogic_H 30, and at
  // 0.02 s an axis input of 0.6.
  float sensitivity = sensibility ? sensibility->value : 1.0f;
  float dt = Time::deltaTime();
  cam.xAxis.input = Analogic_H() * sensitivity * dt;
  cam.yAxis.input = Analogic_V() * sensitivity * dt;
}

void InputManager::DeadCam(OrbitCamera& cam) {
  float dt = Time::deltaTime();
  cam.fieldOfView += 5.0f * dt;
  cam.dutch += 5.0f * dt;
}

void InputManager::GetLoading() { loading_->LoadScene(2); }

// The control set follows what the previous step asked for, so a change of `driving`
// shows one step later.
void InputManager::SystemCanvas() {
  // With no player, both control sets stay as they were.
  if (player) {
    bool showControls = !gamePanelOpen() && player->life > 0.0f;
    bool inCar = TypeMoviment == Moviment::Car_Controller;
    PlayerController->setActive(showControls && !inCar);
    CarController->setActive(showControls && inCar);
  }
  TypeMoviment = player && player->driving ? Moviment::Car_Controller : Moviment::Player_Controller;
}

bool InputManager::gamePanelOpen() { return GraphicSystem::Atv; }

float InputManager::Horizontal() { return joy->Horizontal(); }

float InputManager::Vertical() { return joy->Vertical(); }

float InputManager::Acceleration() {
  // Each call closes 3% of the gap to the target. Player::moveGrounded calls this three times a
  // frame, so a sprint from rest reads 0.03, 0.059, then 0.087; an extra caller would speed it up.
  // When the sprint is released during a jump the value holds until the jump ends.
  bool sprinting = Input::getKey("left shift") || (pique && pique->atv) || Input::getAxis("Acceleration") == 1.0f;
  if (sprinting)
    speedACCE = Mathf::lerp(speedACCE, 1.0f, 0.03f);
  else if (player && !player->jump)
    speedACCE = Mathf::lerp(speedACCE, 0.0f, 0.03f);
  return speedACCE;
}

FixedTouchField* InputManager::activeDragArea() const {
  bool inCar = player && player->driving;
  return inCar ? &*giroCar : &*giro;
}

// Player::smoothLean compares this with +-10, so the factor 3 puts its lean threshold at a
// TouchDist.x of about 3.3; changing the factor moves that too.
float InputManager::Analogic_H() { return activeDragArea()->TouchDist.x * 3.0f; }

float InputManager::Analogic_V() { return activeDragArea()->TouchDist.y * 5.0f; }

void InputManager::Ok_Attack() {
  if (player) player->OK_attack();
}

void InputManager::Ok_Jump() {
  if (player) player->Jump_Ok();
}

void InputManager::OutDoor() {
  if (player) player->ExitingCar();
}

bool InputManager::callOperation(std::string_view name) {
  // This name must match the string DeathSequence gives to invoke().
  if (name == "GetLoading") GetLoading();
  else if (name == "Ok_Attack") Ok_Attack();
  else if (name == "Ok_Jump") Ok_Jump();
  else if (name == "OutDoor") OutDoor();
  else return false;
  return true;
}
