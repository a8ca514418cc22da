#pragma once
#include "core/math/Vec3.h"

class SceneObject;
class Vehicle;

// What a car needs to drive in traffic: the front and rear sensors with the horn, the
// brake area it carries behind it for the cars that follow, and its lamp groups. `body`
// is the lower body's full extents.
// The sensors sit clear of the car's own colliders.
void addTrafficGear(SceneObject& root, Vehicle& car, const Vec3& body);

// Makes a car a bus: never turns off, retired with the bus distances, doors that stay
// open a while, and a reversing beeper.
void makeBus(SceneObject& root, Vehicle& car);
