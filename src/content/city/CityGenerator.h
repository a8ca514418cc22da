#pragma once
#include <cstdint>

#include "content/city/CityPlan.h"

// Generates the whole city plan from a seed. Pure: the same seed and parameters always
// give the same plan, and nothing else is read or changed.
CityPlan generateCity(std::uint64_t seed, const CityParams& params = {});
