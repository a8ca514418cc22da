#pragma once
#include "core/math/Vec3.h"

class SceneObject;
class Vehicle;

// A car's lamps: headlamps, tail lamps that double as brake lamps, a high brake lamp,
// reversing lamps and four indicators as material slots switched by the car's
// NewSystemLight; the headlamp and tail-lamp glows (the car's LightFlare group); and the
// number plate label. `body` is the lower body's full extents.
struct CarLampHeights {
  float front, rear;  // the lamp rows' centres above the root
  float bootTop;      // where the high brake lamp stands
};
void addCarLamps(SceneObject& root, Vehicle& car, const Vec3& body, const CarLampHeights& heights);
