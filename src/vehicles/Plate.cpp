/*
 * Copies the car's number to its label when the delayed call arrives by name.
 */
#include "vehicles/Plate.h"

#include "core/render/WorldText.h"
#include "vehicles/Vehicle.h"

void Plate::set() { text->text = car->numberPlate; }

bool Plate::callOperation(std::string_view name) {
  if (name != "set") return false;
  set();
  return true;
}
