#pragma once

struct CityObjects;
struct CityPlan;
class Scene;

// The city's traffic: light posts and heads at every signalled junction run by their
// junction's lights, brake areas before the tight turns, and the first AI cars and bus
// on the road, with the report's traffic watch. Called once, after the player's stage
// (the pools live on its main camera).
void buildCityTraffic(Scene& scene, const CityPlan& plan, const CityObjects& objects);
