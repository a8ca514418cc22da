#pragma once
#include <cstdint>

#include "content/city/CityPlan.h"

// The seed of the game's city: the same map on every run.
inline constexpr std::uint64_t citySeed = 20261222;

// The plan of the game's city, generated once on first use.
const CityPlan& cityPlan();
