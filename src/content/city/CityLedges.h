#pragma once
#include "content/city/CityPlan.h"

class SceneObject;

// The places a player climbs: the kiosk roofs, low walls and a shed on every square, and
// a harbour hut on the pier, each with ledges on the faces a person can run at, 0.3 m
// under the top they climb onto; everything stands low enough for a running (or
// standing) jump from the ground to catch its ledges.
void placeClimbables(CityPlan& plan);

// A ledge's catch volume (and the volume at a corner that forbids the climb), under `parent`.
SceneObject& makeLedgeVolume(SceneObject& parent, const Ledge& ledge);
