#pragma once
#include <string>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"

class IA;
class Pool;
class Scene;
class SceneObject;
class Vehicle;

// Putting full pedestrians into the city: taken from the city's pedestrian pool, or
// built afresh from a template (then destroyed, not pooled, when they leave).

// A pedestrian now active, or null when the pool is spent or the template unknown.
IA* takePedestrian(Scene& scene, const std::string& templateName = "");
// The same from a pool already at hand.
IA* takePedestrian(Pool& pool);

// Stands it at `at` facing `facing`, walking toward `target` (a walk point) in
// `direction`, or standing still; it starts with `credit` seconds of having been seen.
void placePedestrian(IA& ia, const Vec3& at, const Quat& facing, SceneObject* target, int direction, bool stopped,
                     float credit = 10.0f);

// Seats a pedestrian from the pool in the car's driver seat as its DriverMan, to be
// pulled out when the player takes the car. Null when the car has no seat or the pool
// is spent.
IA* seatPedestrianDriver(Vehicle& car);
