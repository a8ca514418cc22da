#include "content/pedestrians/PedestrianStage.h"

#include "content/city/CityPlan.h"
#include "content/pedestrians/PedestrianTemplates.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/PedestrianCensus.h"
#include "pedestrians/PedestrianSeeder.h"

void buildPedestrians(Scene& scene, const CityPlan& plan, int count) {
  registerPedestrianTemplates();
  SceneObject& people = scene.create("Pedestrians");
  people.add<PedestrianCensus>();
  auto& seeder = people.add<PedestrianSeeder>();
  seeder.count = count;
  seeder.start = plan.PosZero;
}
