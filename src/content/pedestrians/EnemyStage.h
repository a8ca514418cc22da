#pragma once

struct CityPlan;
class Scene;

// The city's enemies: the census with its report fields and "spawnEnemy", and a post at
// each place the plan gives (a square, the pier, a back street), each with "target"
// destinations around it.
void buildEnemies(Scene& scene, const CityPlan& plan);
