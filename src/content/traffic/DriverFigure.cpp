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

// The shirt comes from the game's random stream as it always has; the rest follows a fixed
// shuffle by the count of drivers seated, so it draws nothing more from that stream.
HumanoidLook driverLook() {
  static const Rgba shirts[] = {{0.6f, 0.15f, 0.15f, 1}, {0.2f, 0.35f, 0.6f, 1}, {0.85f, 0.85f, 0.8f, 1},
                                {0.2f, 0.45f, 0.25f, 1}, {0.3f, 0.3f, 0.32f, 1}};
  static const Rgba skins[] = {{0.85f, 0.66f, 0.52f, 1}, {0.62f, 0.45f, 0.34f, 1}, {0.45f, 0.3f, 0.22f, 1}, {0.93f, 0.78f, 0.65f, 1}};
  static const Rgba hairs[] = {{0.06f, 0.05f, 0.05f, 1}, {0.2f, 0.12f, 0.07f, 1}, {0.78f, 0.64f, 0.38f, 1}, {0.62f, 0.6f, 0.58f, 1},
                               {0.38f, 0.24f, 0.13f, 1}};
  static unsigned seated = 0;
  const unsigned n = seated++;
  HumanoidLook look;
  look.shirt = shirts[Random::range(0, 4)];
  look.skin = skins[(n * 7u + 1u) % 4u];
  look.hair = hairs[(n * 3u + 2u) % 5u];
  look.hairStyle = static_cast<int>((n * 5u + 1u) % 5u) - 1;  // now and then bald
  look.build = 0.92f + 0.06f * static_cast<float>(n % 4u);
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
  buildSeatedFigure(figure);
  car.DriverMan = &figure;
}

void buildSeatedFigure(SceneObject& root) { sit(HumanoidRigBuilder::build(root, driverLook())); }
