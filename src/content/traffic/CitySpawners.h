#pragma once

struct CityObjects;
struct CityPlan;
class Scene;

// How full the city's pools are: 1 is the game's own crowd, 4 four times as many
// low-detail walkers, cars and pedestrians (for stress runs and benchmarks).
float crowdDensity();
void setCrowdDensity(float density);
// Quiet streets: the city opens with no crowd and no traffic, and its spawners place
// nothing (for tests that put down only the people and cars they need).
bool quietStreets();
void setQuietStreets(bool quiet);
// A pool's size at the current density, never below one.
int scaledPoolSize(int size);

// The traffic and crowd spawners on the city's spawner places: car and bus spawners on
// their lane points, parked-car spawners on the parking places, walker spawners (some
// making standing walkers) on their sidewalk points. Called after the player's stage,
// whose main camera carries the pools.
void buildCitySpawners(Scene& scene, const CityPlan& plan, const CityObjects& objects);
