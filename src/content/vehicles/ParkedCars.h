#pragma once

#include <vector>

struct CityPlan;
struct SpawnerPlace;
class Scene;

inline constexpr int StartParkedCars = 10;

// Parks `count` cars at the plan's parking places nearest its start point, each a random
// template in a random paint, braked and silent until somebody drives it. Those places
// are theirs: the parked-car spawners keep to the others.
void parkCars(Scene& scene, const CityPlan& plan, int count = StartParkedCars);
// The parking places `parkCars` uses, nearest the start first.
std::vector<const SpawnerPlace*> startParkingPlaces(const CityPlan& plan, int count = StartParkedCars);
