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
    configDir = fs::temp_directory_path() / ("pooling_test_" + std::to_string(::getpid()));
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

TEST_F(PoolingStageTest, TheMainCameraCarriesFivePoolsOfPutAwayCopiesOfTheirKind) {
  SystemPooling* pooling = SystemPooling::ofMainCamera(*scene);
  ASSERT_NE(pooling, nullptr);
  struct Case {
    Ref<Pool> pool;
    const char* tag;
    const char* firstName;
    bool full;  // copies are full cars or full pedestrians
  };
  const Case cases[] = {{pooling->PoolNpcLow, "NpcLow", "WalkerLow1", false},
                        {pooling->PoolNpc, "NPC", "Walker1", true},
                        {pooling->PoolVehicle, "VehicleLow", "LowSedan", false},
                        {pooling->PoolNpcLowDriver, "NpcLowDriver", "DriverLow", false},
                        {pooling->PoolBus, "BusLow", "LowBus", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.pool);
    Pool& pool = *c.pool;
    SCOPED_TRACE(pool.object().name);
    EXPECT_EQ(pool.kindTag(), c.tag);
    ASSERT_EQ(pool.Instances.size(), static_cast<std::size_t>(pool.amount));
    EXPECT_EQ(pool.Instances.front()->name, c.firstName);
    for (const auto& copy : pool.Instances) {
      EXPECT_FALSE(copy->activeSelf());
      EXPECT_EQ(copy->get<Vehicle>() != nullptr, false);  // low-detail cars carry no physics car
    }
  }
  // The low-detail cars take the three car models in turn.
  Pool& cars = *pooling->PoolVehicle;
  const char* turn[] = {"LowSedan", "LowHatch", "LowVan"};
  for (std::size_t i = 0; i < cars.Instances.size(); ++i) EXPECT_EQ(cars.Instances[i]->name, turn[i % 3]);
  EXPECT_EQ(Vehicle::activeCount(), 0);

  runtime.frame(0.02f);
  Ref<SceneObject> car = cars.GetInstance();
  ASSERT_TRUE(car);
  runtime.frame(0.02f);
  EXPECT_EQ(cars.LowCount, 1);
  car->setActive(false);
  runtime.frame(0.02f);
  EXPECT_EQ(cars.LowCount, 0);
}

TEST_F(PoolingStageTest, ReportCountsEveryKindFromTheFirstFrame) {
  runtime.frame(0.02f);
  for (const char* field : {"objects.carsLow", "objects.pedestriansLow", "objects.buses", "objects.pedestriansFull"})
    EXPECT_EQ(ReportProbes::read(field), 0) << field;
}

}  // namespace
