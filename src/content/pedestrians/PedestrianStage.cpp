/*
 * Registers the walker templates, then hangs the census on one scene object, with the starting
 * crowd beside it unless the streets are quiet.
 */
#include "content/pedestrians/PedestrianStage.h"

#include "content/pedestrians/PedestrianTemplates.h"
#include "content/traffic/CitySpawners.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/PedestrianCensus.h"
#include "pedestrians/StartCrowd.h"

// Registration skips names already in Resources, so buildPools may register the same templates
// before or after this.
void buildPedestrians(Scene& scene) {
  registerPedestrianTemplates();
  SceneObject& people = scene.create("Pedestrians");
  people.add<PedestrianCensus>();
  if (!quietStreets()) people.add<StartCrowd>();
}
