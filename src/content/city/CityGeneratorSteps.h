#pragma once
#include "content/city/CityDirections.h"
#include "content/city/CityPlan.h"
#include "content/city/CityRandom.h"

// The generator's steps, in the order they run; each reads what the earlier ones made.
void layOutStreets(CityPlan& plan, CityRandom& rng);
void placeBuildings(CityPlan& plan, CityRandom& rng);
void buildRoadNetwork(CityPlan& plan);
void buildWalkNetwork(CityPlan& plan);
void placeMarkers(CityPlan& plan, CityRandom& rng);
void planMissions(CityPlan& plan, CityRandom& rng);

