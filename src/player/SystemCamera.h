#pragma once
#include <array>

#include "contracts/CameraChoice.h"
#include "core/camera/OrbitSpec.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class OrbitCamera;
class SceneObject;

// Shows the rig that fits: the car rig while the player drives, else the on-foot rig the
// user chose; points the on-foot rigs at the player and the car rig at the car entered.
class SystemCamera : public Component {
 public:
  static inline int& CamPlayerType = CameraChoice::chosen;  // chosen on-foot rig, 0..2, from the "Camera" setting

  Ref<SceneObject> CamPlayer1, CamPlayer2, CamPlayer3;  // on-foot rigs, each with an OrbitCamera
  Ref<SceneObject> CamVehicle;                          // the car rig

  // The car rig follows and looks at the car, on the car's own three orbits.
  void IsertCamera(SceneObject& _vehicle, const std::array<OrbitSpec, 3>& _camera);
  // Gives every on-foot rig without a follow target this one; the first target sticks.
  void Cam(SceneObject& target);

  void onStart() override;
  void onFrame() override;

 private:
  void showCarRig();
  void showChosenRig();
  void showAtMainCamera(SceneObject& rig);
  // The rig's OrbitCamera, looked up again only when the rig object changes.
  OrbitCamera& orbitOf(const Ref<SceneObject>& rig);

  struct CachedOrbit {
    const SceneObject* rig = nullptr;
    Ref<OrbitCamera> orbit;
  };
  std::array<CachedOrbit, 4> orbits_;  // the three on-foot rigs, then the car rig
};
