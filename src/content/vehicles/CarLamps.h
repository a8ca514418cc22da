#pragma once
#include "core/math/Vec3.h"

class SceneObject;
class Vehicle;

// A car's lamps: headlamps, tail lamps that double as brake lamps, a high brake lamp,
// reversing lamps and four indicators as material slots switched by the car's
// NewSystemLight; the headlamp and tail-lamp glows (the car's LightFlare group); and the
// number plate label. `body` is the lower body's full extents, `lift` its centre height.
void addCarLamps(SceneObject& root, Vehicle& car, const Vec3& body, float lift);
