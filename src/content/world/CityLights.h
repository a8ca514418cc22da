#pragma once

struct CityObjects;
struct CityPlan;
class Scene;

// The city's lights and distance looks, over what the city builder made:
// - house lights: one `LightInternal` for the house materials (a faint glow) and one for
//   the rooms behind the windows (bright), both clearing the shared window glass at night;
//   lit windows over the street facades of every block and at the window markers;
// - a street lamp at every lamp marker: post and head, a glow, a light pool with a lamp
//   light, switched by its `LODlight`;
// - a `LOD_block` on every quarter of blocks between its "Near" and "Far" models at its limit;
// - covered zones at the zone-light markers (an underpass, garages) sharing one spot
//   light with a pattern per zone.
// Also publishes "world.lightsOn".
void buildCityLights(Scene& scene, const CityObjects& city, const CityPlan& plan);
