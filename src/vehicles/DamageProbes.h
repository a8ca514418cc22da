#pragma once
#include <string>

#include <nlohmann/json.hpp>

// The driven car in run reports ("player.carDamage", "player.carLamps") and the "placeCarBefore" set-up
// command: the player in a car facing a wall, a pole or a pedestrian.
class DamageProbes {
 public:
  static void registerOnce();

  static nlohmann::json carDamage();
  static nlohmann::json carLamps();
  static std::string placeCarBefore(const nlohmann::json& args);
};
