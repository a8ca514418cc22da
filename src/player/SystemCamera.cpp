#include "player/SystemCamera.h"

#include "core/SettingsStore.h"
#include "core/camera/OrbitCamera.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "menus/SettingsKeys.h"
#include "player/InputManager.h"
#include "player/Player.h"

void SystemCamera::onStart() {
  CamPlayerType = SettingsDefaults::storedInt(SettingsStore::global(), SettingsKeys::Camera);
}

void SystemCamera::onFrame() {
  Player* player = InputManager::player.get();
  if (!player) return;
  Cam(player->object().child(0));  // the player's first child is the camera target
  if (player->driving)
    showCarRig();
  else
    showChosenRig();
}

void SystemCamera::showCarRig() {
  CamPlayer1->setActive(false);
  CamPlayer2->setActive(false);
  CamPlayer3->setActive(false);
  const bool switchedOn = !CamVehicle->activeSelf();
  CamVehicle->setActive(true);
  if (switchedOn) showAtMainCamera(*CamVehicle);
}

// Any other choice than 0..2 leaves the on-foot rigs as the scene set them.
void SystemCamera::showChosenRig() {
  const Ref<SceneObject>* rigs[] = {&CamPlayer1, &CamPlayer2, &CamPlayer3};
  if (CamPlayerType >= 0 && CamPlayerType <= 2) {
    for (int i = 0; i < 3; ++i)
      if (i != CamPlayerType) (*rigs[i])->setActive(false);
    SceneObject& chosen = **rigs[CamPlayerType];
    const bool switchedOn = !chosen.activeSelf();
    chosen.setActive(true);
    if (switchedOn) showAtMainCamera(chosen);
  }
  CamVehicle->setActive(false);
}

// A rig that has just come on starts from the current view. Only then: the main camera
// carries the shake, and a rig put on it every frame would take the shake in.
void SystemCamera::showAtMainCamera(SceneObject& rig) {
  if (SceneObject* main = scene().mainCamera()) rig.setPosition(main->position());
}

void SystemCamera::Cam(SceneObject& target) {
  for (Ref<SceneObject>* rig : {&CamPlayer1, &CamPlayer2, &CamPlayer3}) {
    OrbitCamera& cam = orbitOf(*rig);
    if (cam.follow) continue;
    cam.follow = &target;
    cam.lookAt = &target;
  }
}

OrbitCamera& SystemCamera::orbitOf(const Ref<SceneObject>& rig) {
  const int slot = &rig == &CamPlayer1 ? 0 : &rig == &CamPlayer2 ? 1 : &rig == &CamPlayer3 ? 2 : 3;
  CachedOrbit& c = orbits_[static_cast<std::size_t>(slot)];
  if (c.rig != rig.get() || !c.orbit) {
    c.rig = &*rig;
    c.orbit = rig->get<OrbitCamera>();
  }
  return *c.orbit;
}

void SystemCamera::IsertCamera(SceneObject& _vehicle, const std::array<OrbitSpec, 3>& _camera) {
  OrbitCamera& cam = orbitOf(CamVehicle);
  cam.follow = &_vehicle;
  cam.lookAt = &_vehicle;
  cam.orbits = _camera;
}
