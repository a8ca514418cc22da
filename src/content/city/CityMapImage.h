#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/city/CityPlan.h"

// A picture of the city from above, north up: ground, streets, crosswalks, buildings
// shaded by height, both waypoint networks and the marker places.
struct CityMapImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
};

CityMapImage drawCityMap(const CityPlan& plan, float pixelsPerMetre = 2);

// Writes the picture as a PNG; returns an empty string, or what went wrong.
std::string writeCityMap(const CityPlan& plan, const std::string& path, float pixelsPerMetre = 2);
