#pragma once

struct CityPlan;
class Scene;

// Parks `count` cars at the plan's parking places nearest its start point, each a random
// template in a random paint, braked and silent until somebody drives it.
void parkCars(Scene& scene, const CityPlan& plan, int count = 10);
