#pragma once
#include <string>

class Scene;
struct CityPlan;
struct CityObjects;

// The street furniture that reacts: the templates of lamp posts, signs and bollards that
// fall when a car runs them down (fresh copies under "Props/..."), bins, crates and cones
// that can be pushed and snap back, window rooms seen through some shop windows with their shared
// room cameras, the scrolling water at the quay, and a few spinning and facing signs.
void buildCityProps(Scene& scene, const CityPlan& plan, const CityObjects& objects);

// The breakable pole templates, by marker variant 0..2; registered once.
void registerPoleTemplates();
std::string poleTemplate(int variant);
