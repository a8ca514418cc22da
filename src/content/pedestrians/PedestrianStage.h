#pragma once

struct CityPlan;
class Scene;

// The city's people: the census with its report fields and commands, and the start
// crowd of full pedestrians on the walk chains nearest the start point, kept topped up
// ahead of the camera.
void buildPedestrians(Scene& scene, const CityPlan& plan, int count = 30);
