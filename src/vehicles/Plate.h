#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Vehicle;
class WorldText;

// Writes the car's number on its plate label, a tenth of a second after the start (the
// car draws its number before its own first frame).
class Plate : public Component {
 public:
  Ref<Vehicle> car;
  Ref<WorldText> text;

  void set();
  bool callOperation(std::string_view name) override;
  void onStart() override { invoke("set", 0.1f); }
};
