#include "content/traffic/DriverFigure.h"

#include "content/anim/HumanoidPoseLibrary.h"
#include "content/anim/HumanoidRig.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {
// A still figure: the seated pose once, no controller and nothing per frame.
void sit(HumanoidRig& rig) {
  const HumanoidPose p = HumanoidPoseLibrary::seated();
  rig.hips->setLocalPosition(rig.hipsRest + p.hipsOffset);
  rig.hips->setLocalRotation(p.hips);
  rig.spine->setLocalRotation(p.spine);
  rig.head->setLocalRotation(p.head);
  rig.leftArm->setLocalRotation(p.leftArm);
  rig.rightArm->setLocalRotation(p.rightArm);
  rig.leftLeg->setLocalRotation(p.leftLeg);
  rig.rightLeg->setLocalRotation(p.rightLeg);
  rig.setEnabled(false);
}

HumanoidLook driverLook() {
  static const Rgba shirts[] = {{0.6f, 0.15f, 0.15f, 1}, {0.2f, 0.35f, 0.6f, 1}, {0.85f, 0.85f, 0.8f, 1},
                                {0.2f, 0.45f, 0.25f, 1}, {0.3f, 0.3f, 0.32f, 1}};
  HumanoidLook look;
  look.shirt = shirts[Random::range(0, 4)];
  return look;
}
}  // namespace

void seatDriverFigure(Vehicle& car) {
  if (car.DriverMan) return;
  SystemDoor* door = car.object().get<SystemDoor>();
  if (!door || !door->chair) return;
  Scene::BuildScope scope(car.object().scene());
  SceneObject& figure = car.object().scene().create("DriverFigure", &*door->chair);
  figure.setLocalPosition({});
  sit(HumanoidRigBuilder::build(figure, driverLook()));
  car.DriverMan = &figure;
}
