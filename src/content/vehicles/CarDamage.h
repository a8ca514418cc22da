#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"

class SceneObject;
class Vehicle;

// What a car's damage is made of: the body paint on the root (per paint colour, and its
// wrecked twin), the windows, the smoke, impact sounds, the hit volume that hurts people,
// and eight panels that dent, swing on their hinges and fall off. The first four are the
// front (bumper, bonnet, both wings), so a hard head-on crash wrecks the car.
struct CarBodyShape {
  Vec3 body;        // lower body, full extents
  float lift;       // its centre above the root
  Vec3 cabin;       // glasshouse, full extents
  float cabinShift; // along the car
};
void addCarDamage(SceneObject& root, Vehicle& car, const CarBodyShape& shape, const std::vector<Rgba>& paints);

// The splash of a pedestrian run over, "sangue2"; registered once.
void registerBloodSplash();
