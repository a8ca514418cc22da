#include "vehicles/SystemDoor.h"


#include <algorithm>

#include "contracts/SeatOccupant.h"
#include "core/anim/AnimController.h"
#include "core/input/Input.h"
#include "core/math/Vec3.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiButton.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "vehicles/SystemDamageVehicle.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float Reach = 1.0f;          // m: the button shows closer than this to the door point
constexpr float HandOverDelay = 2.0f;  // s from the door action until the car answers
constexpr float BusDoorsOpen = 3.0f;   // s the bus doors stay open for each driver
}  // namespace

bool SystemDoor::callOperation(std::string_view name) {
  if (name == "Ok_door")
    Ok_door();
  else if (name == "StarVehicle")
    StarVehicle();
  else
    return false;
  return true;
}

void SystemDoor::onFrame() {
  if (!Player_) {
    findPlayer();
  } else {
    distace_ = Vec3::distance(door->position(), Player_->position());
    if (mayEnter()) {
      showButton(true);
      if (Input::getKeyDown("f")) Ok_door();
    } else {
      showButton(false);
    }
  }
  if (door->activeSelf() != scriptCar->ATV) door->setActive(scriptCar->ATV);
  animateBusDoors();
}

void SystemDoor::findPlayer() {
  SceneObject* cam = scene().mainCamera();
  if (!cam) return;
  if (InputManager* hub = cam->get<InputManager>())
    if (hub->_Player) Player_ = hub->_Player;
}

Player* SystemDoor::playerOf() {
  if (playerOf_ != Player_.get() || (playerOf_ && !playerCache_)) {
    playerOf_ = Player_.get();
    playerCache_ = playerOf_ ? playerOf_->get<Player>() : nullptr;
  }
  return playerCache_.get();
}

bool SystemDoor::mayEnter() {
  const Player* p = playerOf();
  return p && distace_ < Reach && !scriptCar->ATV && !p->driving && p->life > 0.0f;
}

// Many cars share one button: a car hides it only if it was the one showing it, and the
// car showing it is the one the button gets in.
void SystemDoor::showButton(bool show) {
  if (!but_door) return;
  if (show) {
    if (UiButton* b = but_door->get<UiButton>()) {
      b->target = this;
      b->operation = "Ok_door";
    }
    but_door->setActive(true);
  } else if (showing_) {
    but_door->setActive(false);
  }
  showing_ = show;
}

void SystemDoor::Ok_door() {
  if (scriptCar->DriverMan && scriptCar->IA) DriverExitingCar(*scriptCar->DriverMan);
  if (!Player_) findPlayer();
  Player* p = playerOf();
  SceneObject* view = viewObject();
  if (!p || !view) return;
  p->EnteringCar(*chair, *door, *view, CamAttributes, typeEnter);
  if (scriptCar->rb) scriptCar->rb->wakeUp();  // a parked car asleep answers its driver
  ResetCollisionTimer();
  invoke("StarVehicle", HandOverDelay);
  if (bus)
    TimeDoorBus_ = BusDoorsOpen;
  else if (doorAnimationReady())
    ani->play("LeftDoor");
}

void SystemDoor::StarVehicle() { scriptCar->ATV = true; }

bool SystemDoor::drivesItself() const { return scriptCar && scriptCar->IA; }

void SystemDoor::Out_door(bool value) {
  scriptCar->ATV = false;
  if (!value) return;
  if (bus)
    TimeDoorBus_ = BusDoorsOpen;
  else if (doorAnimationReady())
    ani->play("LeftDoorOut");
}

void SystemDoor::animateBusDoors() {
  if (!bus || !doorAnimationReady()) return;
  if (TimeDoorBus_ > 0.0f) {
    TimeDoorBus_ = std::max(TimeDoorBus_ - Time::deltaTime(), 0.0f);
    ani->setBool("Open", true);
  } else {
    ani->setBool("Open", false);
  }
}

bool SystemDoor::doorAnimationReady() const { return ani && ani->isActiveAndEnabled(); }

// The object the car rig follows: the root's second child.
SceneObject* SystemDoor::viewObject() const {
  return object().childCount() > 1 ? &object().child(1) : nullptr;
}

void SystemDoor::DriverExitingCar(SceneObject& driver) {
  if (SeatOccupant* occupant = driver.get<SeatOccupant>()) occupant->ExitingCar();
}
// No damage for the first seconds in the seat: the timer must climb from -2 past 1.
void SystemDoor::ResetCollisionTimer() {
  if (SystemDamageVehicle* damage = scriptCar->object().get<SystemDamageVehicle>()) damage->time_collision = -2.0f;
}
