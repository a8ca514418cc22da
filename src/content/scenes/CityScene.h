#pragma once
#include <cstdint>

#include "content/city/CityPlan.h"

// The seed of the game's city: the same map on every run unless another is chosen.
inline constexpr std::uint64_t citySeed = 20261222;

// Chooses the city the game builds from now on (--city-seed). Call it before a city
// scene is built: the plan is made again for the new seed, and references to the old
// one end.
void useCitySeed(std::uint64_t seed);
std::uint64_t currentCitySeed();

// The plan of the chosen city (citySeed unless another was chosen), generated on first use.
const CityPlan& cityPlan();
