#pragma once
#include "content/city/CityPlan.h"

class SceneObject;

// The places a player climbs: the kiosk roofs, low walls and a shed on every square, and
// a harbour hut on the pier, each with ledges on the faces a person can run at. Each
// ledge's top is 0.1 m above the ledge and everything stands low enough for a running
// (or standing) jump from the ground to reach its hands.
void placeClimbables(CityPlan& plan);

// A ledge's catch volume (and the volume at a corner that forbids the climb), under `parent`.
SceneObject& makeLedgeVolume(SceneObject& parent, const Ledge& ledge);
