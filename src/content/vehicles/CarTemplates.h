#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/math/Rgba.h"

class Mesh;
class SceneObject;

// The city's cars as templates under "Cars/": a body of boxes on a rigid body (dressed in
// the model's rounded skin, see CarBodyMesh), four wheels with their visible tyres, the
// seat, the door point, the engine, skid and reversing sounds, skid trails per wheel, the
// lamp glows and the number plate.
// Every car comes out parked (neither the player nor an AI drives it).
inline constexpr const char* CarSedanPath = "Cars/Sedan";
inline constexpr const char* CarHatchPath = "Cars/Hatch";
inline constexpr const char* CarVanPath = "Cars/Van";
inline constexpr const char* CarBusPath = "Cars/Bus";  // the ring's bus; not parked nor in the car pool

// Registers the templates once; later calls do nothing.
void registerCarTemplates();
std::vector<std::string> carTemplatePaths();

// A far car of a model ("Sedan", "Hatch", "Van", "Bus") as one shared mesh standing on
// its origin, one submesh per slot below: the low-detail traffic's look of that model.
struct LowSlots {
  static constexpr int Paint = 0, HeadLamps = 1, TailLamps = 2, Glass = 3, Tyres = 4;
};
std::shared_ptr<Mesh> lowDetailCarMesh(const std::string& model);

// Paint of the car bodies, chosen by `_Color` of the car's Vehicle.
const std::vector<Rgba>& carPaints();
// Gives the car the paint `_Color` names (wrapped into the list).
void applyCarPaint(SceneObject& car, int color);
