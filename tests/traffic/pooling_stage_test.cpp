/*
 * Builds the game's player stage in a fresh scene and checks the pools its main camera carries:
 * which templates fill them, that their copies start put away, and how handing out a car changes
 * the number of active vehicles. A second test reads the same kinds through the report probes.
 * Input, probes, time and settings are shared by the whole process, so SetUp resets them and opens
 * a settings folder of its own before the stage is built.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/player/PlayerStage.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/SettingsStore.h"
#include "core/input/Input.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/physics/PhysicsService.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"
#include "vehicles/Vehicle.h"

namespace {

namespace fs = std::filesystem;

// The game's own player stage, where the main camera carries the pools.
struct PoolingStageTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  PlayerStage stage;
  fs::path configDir;

  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    ReportProbes::clear();
    // The process id keeps test processes that run side by side out of each other's settings
    // folder.
    configDir = fs::temp_directory_path() / ("pooling_test_" + std::to_string(::getpid()));
    // A run that stopped early may have left a folder under the same id, so it is emptied before
    // the store opens it.
    fs::remove_all(configDir);
    SettingsStore::openGlobal(configDir);
    runtime.addService(std::make_unique<PhysicsService>());
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    stage = buildPlayerStage(*scene, {0, 0.05f, 0}, 0.0f);
  }
  void TearDown() override {
    Input::reset();
    ReportProbes::clear();
    fs::remove_all(configDir);
  }
};

TEST_F(PoolingStageTest, TheMainCameraCarriesFivePoolsAndTheCarPoolHoldsParkedCarsPutAway) {
  SystemPooling* pooling = SystemPooling::ofMainCamera(*scene);
  ASSERT_NE(pooling, nullptr);
  for (const Ref<Pool>& p :
       {pooling->PoolNpcLow, pooling->PoolNpc, pooling->PoolVehicle, pooling->PoolNpcLowDriver, pooling->PoolBus})
    ASSERT_TRUE(p);
  // Low-detail people have no templates yet: their pools stay empty and hand out nothing.
  for (const Ref<Pool>& p : {pooling->PoolNpcLow, pooling->PoolNpcLowDriver}) {
    EXPECT_TRUE(p->Instances.empty()) << p->object().name;
    EXPECT_FALSE(p->GetInstance());
  }

  // The full pedestrians take the townspeople in turn, all put away.
  Pool& people = *pooling->PoolNpc;
  ASSERT_EQ(people.Instances.size(), static_cast<std::size_t>(people.amount));
  for (std::size_t i = 0; i < people.Instances.size(); ++i) {
    // Copy 0 is Walker1, copy 3 is Walker4 and copy 4 is Walker1 again.
    EXPECT_EQ(people.Instances[i]->name, "Walker" + std::to_string(i % 4 + 1));
    EXPECT_FALSE(people.Instances[i]->activeSelf());
  }

  Pool& cars = *pooling->PoolVehicle;
  ASSERT_EQ(cars.Instances.size(), static_cast<std::size_t>(cars.amount));
  const char* turn[] = {"Sedan", "Hatch", "Van"};
  for (std::size_t i = 0; i < cars.Instances.size(); ++i) {
    EXPECT_EQ(cars.Instances[i]->name, turn[i % 3]);
    EXPECT_NE(cars.Instances[i]->get<Vehicle>(), nullptr);
  }
  for (const auto& c : cars.Instances) EXPECT_FALSE(c->activeSelf());
  // The bus pool holds put-away buses.
  ASSERT_FALSE(pooling->PoolBus->Instances.empty());
  for (const auto& b : pooling->PoolBus->Instances) {
    EXPECT_FALSE(b->activeSelf());
    ASSERT_NE(b->get<Vehicle>(), nullptr);
    EXPECT_TRUE(b->get<Vehicle>()->bus);
  }
  EXPECT_EQ(Vehicle::activeCount(), 0);  // put away cars are not in the street

  runtime.frame(0.02f);
  Ref<SceneObject> car = cars.GetInstance();
  ASSERT_TRUE(car);
  // No frame runs between the hand-out and this check, so the count must change at activation
  // itself, and again at deactivation below.
  EXPECT_EQ(Vehicle::activeCount(), 1);
  car->setActive(false);
  EXPECT_EQ(Vehicle::activeCount(), 0);
  runtime.frame(0.02f);
}

TEST_F(PoolingStageTest, ReportLeavesCountsOfKindsThatDoNotExistYetEmpty) {
  runtime.frame(0.02f);
  // Null and 0 are different answers: null means there is no count to give, while 0 means the kind
  // was counted and none is active.
  for (const char* field : {"objects.carsLow", "objects.pedestriansLow", "objects.buses"})
    EXPECT_TRUE(ReportProbes::read(field).is_null()) << field;
  EXPECT_EQ(ReportProbes::read("objects.pedestriansFull"), 0);  // counted, none out yet
}

}  // namespace
