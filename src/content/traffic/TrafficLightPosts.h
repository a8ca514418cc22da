#pragma once

struct CityObjects;
struct CityPlan;
class Scene;
class SystemTrafficLights;
struct Junction;
class SceneObject;

// A junction's lights: a post and a head beside each approach, the heads of the east and
// west approaches in group 1 and the others in group 2, with their night glows, and the
// lane and crosswalk points each group holds.
SystemTrafficLights& buildJunctionLights(SceneObject& junction, const Junction& j, const CityPlan& plan,
                                         const CityObjects& objects);
