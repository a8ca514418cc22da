/*
 * Plays through getting in and out of cars with the player stage, the gameplay services and
 * physics all running. Tests place the player by a car's door, inject a key or click the shared
 * button, then step frames and read the player, car, door and camera. Much of the behaviour is
 * timed from the moment of the key press, so the number of frames each helper runs is part of what
 * is tested. Later tests use the same ride to check coasting, the seated body, the button layout,
 * the camera and the map's edge.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/GameplayServices.h"
#include "content/player/PlayerStage.h"
#include "content/anim/HumanoidRig.h"
#include "content/vehicles/CarTemplates.h"
#include "core/Resources.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/anim/AnimController.h"
#include "core/anim/AnimationService.h"
#include "core/camera/CameraRigService.h"
#include "core/camera/OrbitCamera.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiBox.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiRect.h"
#include "platform/physics/PhysicsService.h"
#include "player/ClickFixe.h"
#include "player/InputManager.h"
#include "player/InputVehicleManager.h"
#include "player/Player.h"
#include "player/SystemCamera.h"
#include "vehicles/DoorCollision.h"
#include "vehicles/SystemDoor.h"
#include "world/LimitMap.h"
#include "vehicles/Vehicle.h"

namespace {

namespace fs = std::filesystem;

// A door that writes down which driver it asked to get out.
class DriverLogDoor : public SystemDoor {
 public:
  std::vector<SceneObject*> askedOut;

 protected:
  // Records the driver without calling the base method, so a test sees the request alone and the
  // driver object stays as it was.
  void DriverExitingCar(SceneObject& driver) override { askedOut.push_back(&driver); }
};

// The real player stage and two parked sedans on flat ground; one frame of 0.02 s is one
// physics step.
struct DoorTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  PlayerStage stage;
  Player* player = nullptr;
  InputManager* input = nullptr;
  SystemDoor* near = nullptr;  // at the origin, facing +z
  SystemDoor* far = nullptr;   // 30 m away
  SceneObject* button = nullptr;
  fs::path configDir;

  // Time, input and collision ignores are static state and are reset before anything is built. The
  // settings folder carries the process id, so test processes running side by side do not share
  // it. Services and scene come before the car templates, and the stage before the cars, because
  // each parked car is handed the button found in the stage's HUD.
  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    Physics::clearIgnores();
    configDir = fs::temp_directory_path() / ("door_test_" + std::to_string(::getpid()));
    fs::remove_all(configDir);
    SettingsStore::openGlobal(configDir);
    addGameplayServices(runtime);
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    registerCarTemplates();
    {
      Scene::BuildScope scope(*scene);
      SceneObject& ground = scene->create("Ground");
      ground.setTag("chao");
      ground.add<CollisionShape>().setBox({400, 1, 400}, {0, -0.5f, 0});
      stage = buildPlayerStage(*scene, {6, 0.05f, 6}, 0.0f);
      button = scene->findByName("HUD")->find("PlayerController/DoorButton");
      near = &parked({0, 0.45f, 0});
      far = &parked({30, 0.45f, 0});
    }
    player = stage.player->get<Player>();
    input = stage.mainCamera->get<InputManager>();
    frames(50);  // the cars settle on their springs, the player registers with the hub
  }
  // These statics outlive the fixture, so what a test left in them is cleared here before the next
  // one starts.
  void TearDown() override {
    Input::reset();
    SceneManager::clear();
    Time::timeScale = 1.0f;
    InputManager::player.reset();
    fs::remove_all(configDir);
  }

  // Both parked cars get the same button object, as do cars a test adds later. The returned door
  // belongs to the scene and is valid only while its car exists.
  SystemDoor& parked(const Vec3& at) {
    Ref<SceneObject> car = Resources::instantiate(CarSedanPath, *scene, at, Quat::identity());
    SystemDoor& door = *car->get<SystemDoor>();
    door.but_door = button;
    return door;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(Time::fixedDeltaTime);
  }
  // Rounds to the nearest frame, since a quotient just under a whole number would otherwise lose
  // one: 2.1 s / 0.02 s gives 105 frames.
  void seconds(float s) { frames(static_cast<int>(std::lround(s / Time::fixedDeltaTime))); }
  // Takes two frames, one with the key down and one with it up, so the next call is a new press.
  // Tests that must look right after the press inject the key themselves and run a single frame.
  void pressF() {
    Input::injectKey("f", true);
    frames(1);
    Input::injectKey("f", false);
    frames(1);
  }
  // The player this far from the near car's door point, out to the car's left.
  void standAtDoor(float distance) {
    SceneObject& door = *near->door;
    // The car faces +z, so subtracting its right vector moves the player towards -x. The frame
    // that follows lets the door measure the new distance.
    player->object().setPosition(door.position() - near->object().right() * distance);
    frames(1);
  }
  Vehicle& car(SystemDoor& d) { return *d.scriptCar; }
  // Relies on the order of children in the car template: the second child is the point the camera
  // follows.
  SceneObject& view(SystemDoor& d) { return d.object().child(1); }
  // Gets into the near car with F and waits until the car answers.
  void takeNearCar() {
    // The 2.1 s go just past the two seconds the car needs before it answers. A failed ASSERT
    // returns from this helper only, and the calling test runs on.
    standAtDoor(0.3f);
    pressF();
    seconds(2.1f);
    ASSERT_TRUE(car(*near).ATV);
  }
};

TEST_F(DoorTest, TheButtonShowsOnlyCloserThanOneUnitWhileAliveAndOnFoot) {
  struct Case {
    float distance;
    float life;
    bool shows;
  };
  // The limit itself is excluded: 0.99 shows the button and 1.0 does not. Zero and negative life
  // both count as dead, even at half a unit.
  for (const Case c : {Case{0.99f, 100, true}, Case{1.0f, 100, false}, Case{3.0f, 100, false},
                       Case{0.5f, 0, false}, Case{0.5f, -5, false}}) {
    player->life = c.life;
    standAtDoor(c.distance);
    frames(1);
    EXPECT_EQ(button->activeSelf(), c.shows) << "at " << c.distance << " with life " << c.life;
    EXPECT_NEAR(near->distance(), c.distance, 0.02f);
  }
}

TEST_F(DoorTest, FTakesTheCarWhichAnswersTwoSecondsLater) {
  standAtDoor(0.5f);
  ASSERT_TRUE(button->activeSelf());
  pressF();
  EXPECT_TRUE(player->driving);
  EXPECT_EQ(car(*near).DriverMan.get(), &player->object());
  EXPECT_EQ(player->carView(), &view(*near));
  EXPECT_TRUE(player->ani->getBool("Driving"));
  EXPECT_NEAR(player->ani->getFloat("EnterType"), near->typeEnter, 1e-6f);
  OrbitCamera& rig = *stage.mainCamera->get<SystemCamera>()->CamVehicle->get<OrbitCamera>();
  EXPECT_EQ(rig.follow.get(), &view(*near));
  EXPECT_EQ(rig.lookAt.get(), &view(*near));
  EXPECT_FLOAT_EQ(rig.orbits[1].radius, near->CamAttributes[1].radius);
  EXPECT_FALSE(button->activeSelf()) << "no button while driving";

  // The two frames of pressF and these 95 make 1.94 s, still short of the two seconds; ten more
  // frames bring it to 2.14 s.
  seconds(1.9f);
  EXPECT_FALSE(car(*near).ATV);
  EXPECT_FALSE(near->door->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(car(*near).ATV);
  frames(1);
  EXPECT_TRUE(near->door->activeSelf()) << "the door volume is on while the player drives";
  EXPECT_LT(Vec3::distance(player->object().position(), near->chair->position()), 1e-3f) << "pinned to the seat";
}

TEST_F(DoorTest, TheSharedButtonGetsInTheCarThatShowedIt) {
  standAtDoor(0.5f);
  frames(3);  // the far car runs after the near one and must not hide the button
  ASSERT_TRUE(button->activeSelf());
  // No frame runs after the click, so the checks below see what the click did by itself.
  button->get<UiButton>()->click();
  EXPECT_TRUE(player->driving);
  EXPECT_EQ(car(*near).DriverMan.get(), &player->object());
  EXPECT_FALSE(car(*far).DriverMan);
}

TEST_F(DoorTest, TheInCarControlsComeOneStepAfterTheDoor) {
  standAtDoor(0.5f);
  // A single frame instead of pressF, whose second frame would already run the step that asks for
  // the car controls.
  Input::injectKey("f", true);
  frames(1);
  Input::injectKey("f", false);
  ASSERT_TRUE(player->driving);
  EXPECT_FALSE(input->CarController->activeSelf());
  EXPECT_EQ(input->typeMoviment(), InputManager::Moviment::Player_Controller);
  frames(1);  // this step asks for the car set
  EXPECT_EQ(input->typeMoviment(), InputManager::Moviment::Car_Controller);
  frames(1);  // and the next shows it
  EXPECT_TRUE(input->CarController->activeSelf());
  EXPECT_FALSE(input->PlayerController->activeSelf());
}

TEST_F(DoorTest, GettingOutWaitsThreeSecondsThenLeavesThroughTheDoor) {
  standAtDoor(0.5f);
  pressF();
  seconds(2.4f);
  pressF();  // 2.5 s after the door: too early
  EXPECT_TRUE(car(*near).ATV);
  EXPECT_TRUE(player->driving);
  // With the frames of both earlier presses this brings the next press to just over three seconds
  // after getting in, so the pair of presses brackets the limit from both sides.
  seconds(0.55f);
  pressF();
  EXPECT_FALSE(car(*near).ATV) << "the car stops answering at once";
  EXPECT_FALSE(car(*near).DriverMan);
  EXPECT_FALSE(player->drivingAnimation());
  EXPECT_TRUE(player->driving) << "still seated while the leaving animation plays";
  EXPECT_NEAR(player->timeEnterCar, 4.0f, 0.05f);
  // Together with the next wait this brackets the end of the leaving animation: the player is
  // still seated about 1.58 s after the press and free by about 1.68 s.
  seconds(1.55f);
  EXPECT_TRUE(player->driving);
  seconds(0.1f);
  EXPECT_FALSE(player->driving);
  EXPECT_LT(Vec3::distance(player->object().position(), near->door->position()), 0.2f);
  frames(1);
  EXPECT_FALSE(near->door->activeSelf());
  EXPECT_TRUE(button->activeSelf()) << "back on foot at the door";
}

TEST_F(DoorTest, ACarParkedAgainstTheDoorPutsThePlayerOnTheRoofAtOnce) {
  takeNearCar();
  // The second car stands 2.6 m to the left, on the side of the driver's door, and is added only
  // once the player is seated.
  SystemDoor& blocker = parked(near->object().position() + near->object().right() * -2.6f);
  // Gives the door volume time to notice the blocker, and also carries the ride past the three
  // seconds that getting out needs: 2.14 + 1 = 3.14 s.
  seconds(1.0f);
  DoorCollision& volume = *near->door->get<DoorCollision>();
  ASSERT_TRUE(volume.atv);
  EXPECT_EQ(volume.ex.get(), &blocker.object());
  // Worked out before the key goes down, as the spot two units above the car's view point where
  // the player must land.
  const Vec3 roof = view(*near).position() + view(*near).up() * 2.0f;
  Input::injectKey("f", true);
  frames(1);
  Input::injectKey("f", false);
  EXPECT_FALSE(player->driving) << "no leaving animation delay";
  EXPECT_FALSE(car(*near).ATV);
  EXPECT_FALSE(car(*near).DriverMan);
  EXPECT_LT(Vec3::distance(player->object().position(), roof), 0.05f);
  // The delayed exit must not be left pending, or it would fire later and move the player off the
  // roof.
  EXPECT_FALSE(player->isInvoking("out_vehicle"));
}

TEST_F(DoorTest, APedestrianDriverIsAskedOutAsThePlayerSitsDown) {
  SystemDoor& original = *near;
  auto& door = original.object().add<DriverLogDoor>();
  // With the original door switched off, only the logging door acts for this car. It borrows the
  // original's chair, door point, car and camera values, since it was added bare.
  original.setEnabled(false);
  door.chair = original.chair;
  door.door = original.door;
  door.scriptCar = original.scriptCar;
  door.CamAttributes = original.CamAttributes;
  door.but_door = button;
  SceneObject& driver = scene->create("Driver");
  car(door).DriverMan = &driver;
  car(door).IA = true;
  // Called directly, so the player needs neither the key nor a place near the door. The request
  // must go to the old driver, although DriverMan already names the player once the call returns.
  door.Ok_door();
  ASSERT_EQ(door.askedOut.size(), 1u);
  EXPECT_EQ(door.askedOut[0], &driver);
  EXPECT_TRUE(player->driving);
  EXPECT_EQ(car(door).DriverMan.get(), &player->object()) << "the player takes the seat in the same moment";

  // A figure in the seat of a car no AI drives is not asked.
  DriverLogDoor& other = far->object().add<DriverLogDoor>();
  other.scriptCar = far->scriptCar;
  car(other).DriverMan = &driver;
  car(other).IA = false;
  other.chair = far->chair;
  other.door = far->door;
  other.Ok_door();
  EXPECT_TRUE(other.askedOut.empty());
}

TEST_F(DoorTest, PeopleBodiesAndFalseCollidersDoNotBlockTheDoor) {
  // The door volume is on only while the player drives, so the test has to be seated before it
  // puts anything there.
  takeNearCar();
  DoorCollision& volume = *near->door->get<DoorCollision>();
  for (const char* tag : {"Body", "corpse", "FalseCollision"}) {
    SceneObject& thing = scene->create(tag);
    thing.setTag(tag);
    thing.setPosition(near->door->position() + Vec3{0, 0.8f, 0});
    thing.add<CollisionShape>().setBox({0.3f, 0.3f, 0.3f});
    frames(3);
    EXPECT_FALSE(volume.atv) << tag;
    // Each object is gone before the next arrives, so a failure belongs to the tag it names.
    scene->destroy(thing);
    frames(1);
  }
  EXPECT_FALSE(volume.atv) << "the car's own body never blocks";
}

TEST_F(DoorTest, AParkedCarAtRestSleepsUntilItIsHitOrThePlayerGetsIn) {
  RigidBody& nearBody = *car(*near).rb;
  RigidBody& farBody = *car(*far).rb;
  seconds(3);
  ASSERT_TRUE(nearBody.isSleeping());
  ASSERT_TRUE(farBody.isSleeping());
  const Vec3 parkedAt = farBody.object().position();
  seconds(1);
  // Compared exactly, with no tolerance, because a sleeping body is not moved at all.
  EXPECT_EQ(farBody.object().position(), parkedAt) << "asleep on its springs, it stays exactly put";

  SceneObject& crate = scene->create("crate");
  // Four metres to the left at 12 m/s means the crate arrives in about a third of a second, inside
  // the half second given. It flies away from the near car, which therefore has no reason to wake.
  crate.setPosition(parkedAt + Vec3{-4, 0.5f, 0});
  crate.add<CollisionShape>().setBox({0.6f, 0.6f, 0.6f});
  RigidBody& thrown = crate.add<RigidBody>();
  thrown.mass = 80;
  thrown.velocity = {12, 0, 0};
  seconds(0.5f);
  EXPECT_FALSE(farBody.isSleeping()) << "the crate woke the car it hit";
  EXPECT_NE(farBody.object().position(), parkedAt);
  EXPECT_TRUE(nearBody.isSleeping()) << "the other car slept on";

  standAtDoor(0.3f);
  pressF();
  EXPECT_FALSE(nearBody.isSleeping()) << "getting in wakes the car";
}

// Drives the near car for 4 s on the accelerator (a key or the on-screen pedal), lets go
// and touches nothing: the car rolls out, stops and stays stopped, its driver at the wheel.
void coastAfterRelease(DoorTest& t, bool onScreen) {
  t.takeNearCar();
  Vehicle& v = t.car(*t.near);
  ClickFixe& go = *t.stage.mainCamera->get<InputVehicleManager>()->go;
  // The two ways of accelerating are kept apart, so each test shows that its own input lets go
  // properly.
  if (onScreen) go.atv = true; else Input::injectKey("w", true);
  t.seconds(4);
  // Without real speed at the release the coasting checks below would pass on a car that never
  // moved.
  ASSERT_GT(v.velocity, 8.0f);
  if (onScreen) go.atv = false; else Input::injectKey("w", false);
  float slowest = v.rb->velocity.magnitude();
  for (int s = 1; s <= 45; ++s) {
    t.seconds(1);
    const float speed = v.rb->velocity.magnitude();
    EXPECT_LE(speed, slowest + 0.01f) << "speeding up again " << s << " s after the release";
    // Keeps the lowest speed so far rather than the last one. The 0.01 allowance therefore cannot
    // add up: a car creeping up by 0.008 each second passes once and fails the second time.
    slowest = std::min(slowest, speed);
  }
  EXPECT_LT(v.rb->velocity.magnitude(), 0.05f);
  EXPECT_TRUE(t.player->driving);
  EXPECT_TRUE(v.ATV);
  EXPECT_LT(Vec3::distance(t.player->object().position(), t.near->chair->position()), 0.05f) << "still in the seat";
}

TEST_F(DoorTest, ACarLetGoOfOnTheKeysCoastsToRestAndStaysThere) { coastAfterRelease(*this, false); }
TEST_F(DoorTest, ACarLetGoOfOnTheScreenPedalCoastsToRestAndStaysThere) { coastAfterRelease(*this, true); }

// Seated, the driver's head stays under the roof of every car, so it never shows through.
TEST_F(DoorTest, TheSeatedDriversHeadIsBelowTheRoofOfEveryCar) {
  const HumanoidRig& rig = *player->object().getInChildren<HumanoidRig>();
  const SceneObject& head = *rig.head->find("HeadVisual");
  for (const std::string& path : carTemplatePaths()) {
    // Each model is placed at the same free spot, turned 90 degrees, so the checks do not depend
    // on a car facing +z.
    Ref<SceneObject> root = Resources::instantiate(path, *scene, {-30, 0.6f, 20}, Quat::euler(0, 90, 0));
    SystemDoor& door = *root->get<SystemDoor>();
    door.but_door = button;
    seconds(1);
    player->object().setPosition(door.door->position());
    frames(1);
    pressF();
    ASSERT_EQ(car(door).DriverMan.get(), &player->object()) << path;
    seconds(3.5f);
    const SceneObject& roof = *root->find("Roof");
    // Heights are compared in the car's own frame, so its heading, tilt and ride height drop out.
    // Local y of 0.5 and -0.5 are the top and the underside of shapes one unit high before
    // scaling.
    const float headTop = root->inverseTransformPoint(head.transformPoint({0, 0.5f, 0})).y;
    const float roofUnder = root->inverseTransformPoint(roof.transformPoint({0, -0.5f, 0})).y;
    const float sill = root->inverseTransformPoint(root->find("Body")->transformPoint({0, 0.5f, 0})).y;
    std::printf("%s head %.3f roof %.3f sill %.3f seat %.3f\n", path.c_str(), headTop, roofUnder, sill, door.chair->localPosition().y);
    EXPECT_LT(headTop, roofUnder - 0.03f) << path;
    EXPECT_GT(headTop, sill + 0.2f) << path << ": the head shows through the windows";
    seconds(0.6f);
    pressF();
    // Longer than the leaving animation, so the player is out before the car is destroyed and its
    // place is used for the next model.
    seconds(2);
    ASSERT_FALSE(player->driving) << path;
    scene->destroy(*root);
    frames(1);
  }
}

// Getting in, the body walks from the door onto the seat: it never stands on the seat
// (or the roof) first; getting out it walks back to where it is let go.
TEST_F(DoorTest, TheBodyMovesFromTheDoorOntoTheSeatAndBack) {
  const HumanoidRig& rig = *player->object().getInChildren<HumanoidRig>();
  const SceneObject& seat = *near->chair;
  // Drops the height, because hips and door point lie at different heights and only their place on
  // the ground is compared.
  auto flat = [](Vec3 v) { return Vec3{v.x, 0, v.z}; };
  standAtDoor(0.3f);
  const Vec3 door = near->door->position();
  pressF();
  frames(2);
  EXPECT_LT(Vec3::distance(flat(rig.hips->position()), flat(door)), 0.25f) << "starts at the door";
  EXPECT_LT(rig.leftFoot->position().y, door.y + 0.2f) << "feet on the road";
  // Taken while the body still stands at the door, as the height the head may not exceed on its
  // way in.
  const float standing = rig.head->position().y - door.y;
  float highest = standing;
  // 120 frames are 2.4 s, enough to cover the whole way onto the seat; checking each frame catches
  // a brief jump that the end position would hide.
  for (int i = 0; i < 120; ++i) {
    frames(1);
    highest = std::max(highest, rig.head->position().y - door.y);
  }
  EXPECT_LT(Vec3::distance(rig.hips->position(), seat.position()), 0.1f) << "sits on the seat";
  EXPECT_LT(highest, standing + 0.05f) << "never climbs higher than he stands at the door";
  seconds(1);
  pressF();
  // Ends just before the player is let go, so the position is still the animation's doing and not
  // that of the final placement at the door.
  seconds(1.6f);
  ASSERT_TRUE(player->driving);
  EXPECT_LT(Vec3::distance(flat(rig.hips->position()), flat(near->door->position())), 0.25f) << "back at the door";
}

// The door and exit buttons come up in the lower half, by a thumb, and never over the map.
TEST_F(DoorTest, TheDoorAndExitButtonsSitByTheThumbsClearOfTheMap) {
  const int savedW = Screen::width, savedH = Screen::height;
  const SceneObject& map = *scene->findByName("MapFrame");
  const SceneObject& exit = *scene->findByName("HUD")->find("CarController/ExitCar");
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
    Screen::width = w, Screen::height = h;
    // Read again for each screen size, since the rectangles follow Screen::width and
    // Screen::height.
    const UiBox corner = map.get<UiRect>()->screenRect();
    for (const SceneObject* b : {static_cast<const SceneObject*>(button), &exit}) {
      const UiBox box = b->get<UiRect>()->screenRect();
      // Two boxes are apart when one lies wholly beyond the other on at least one axis. Edges that
      // just touch count as overlapping.
      const bool apart = box.max.x < corner.min.x || box.min.x > corner.max.x || box.max.y < corner.min.y ||
                         box.min.y > corner.max.y;
      EXPECT_TRUE(apart) << b->name << " at " << w << "x" << h;
      EXPECT_LT(box.center().y, h * 0.5f) << b->name << " at " << w << "x" << h;
    }
  }
  // Screen is global, so the size is put back for later tests. The loop uses EXPECT, which does
  // not return early and skip this.
  Screen::width = savedW, Screen::height = savedH;
}

// Degrees between where the main camera looks from, over the ground, and a heading.
float viewOffset(const SceneObject& camera, const SceneObject& target) {
  const Vec3 d = target.position() - camera.position();
  const Vec3 ahead = target.forward();
  // The cross and dot products on the ground plane give the angle without normalizing either
  // vector. A camera straight behind reads 0, one straight to the side 90 and one in front 180;
  // the absolute value drops which side it is on.
  const float angle = std::atan2(d.x * ahead.z - d.z * ahead.x, d.x * ahead.x + d.z * ahead.z) * Mathf::Rad2Deg;
  return std::fabs(angle);
}

// At the wheel the view swings round with the car: behind it soon after a right turn.
TEST_F(DoorTest, TheCarRigSettlesBehindTheCarSoonAfterARightTurn) {
  takeNearCar();
  Vehicle& v = car(*near);
  const SceneObject& camera = *stage.mainCamera;
  Input::injectKey("w", true);
  seconds(2);
  const float startYaw = v.object().eulerAngles().y;
  Input::injectKey("d", true);
  // Steers until the heading has changed by 90 degrees, or gives up after 500 frames, which is 10
  // s. deltaAngle wraps, so going from 350 to 80 counts as 90. The ASSERT below catches a car that
  // never got round.
  for (int i = 0; i < 500 && std::fabs(Mathf::deltaAngle(startYaw, v.object().eulerAngles().y)) < 90; ++i) frames(1);
  Input::injectKey("d", false);
  ASSERT_NEAR(Mathf::deltaAngle(startYaw, v.object().eulerAngles().y), 90.0f, 5.0f);
  seconds(1.5f);
  EXPECT_LT(viewOffset(camera, v.object()), 20.0f);
}

// Getting out, the on-foot view starts from behind the player, high enough to show him.
TEST_F(DoorTest, TheOnFootRigTakesOverFromThePlayersOwnViewOnGettingOut) {
  takeNearCar();
  Vehicle& v = car(*near);
  Input::injectKey("w", true);
  seconds(2);
  Input::injectKey("w", false);
  // Steering left while rolling turns the car away from its starting heading, so a view still set
  // for the old direction would show up in the angle.
  Input::injectKey("a", true);
  seconds(1);
  Input::injectKey("a", false);
  seconds(6);
  pressF();
  seconds(1.7f);
  ASSERT_FALSE(player->driving);
  seconds(1);
  const SceneObject& camera = *stage.mainCamera;
  EXPECT_LT(viewOffset(camera, player->object()), 20.0f);
  const Vec3 head = player->object().getInChildren<HumanoidRig>()->head->position();
  EXPECT_GT(camera.position().y, head.y) << "looks down on the player, not up from behind the car";
  RayHit hit;
  const Vec3 towardHead = head - camera.position();
  // The ray stops 0.3 short of the head, so what lies right at the head is not taken for an
  // obstacle. Only a hit on this car's body fails the test.
  const bool blocked = Physics::raycast(camera.position(), towardHead.normalized(), hit, towardHead.magnitude() - 0.3f);
  EXPECT_FALSE(blocked && hit.body && hit.body.get() == v.rb.get()) << "the car hides the player";
}

}  // namespace

namespace {

// The map's edge: a walking player goes back to PosZero, the car the player drives (with
// the player) 5 above it; a car somebody else drives stays where it is.
TEST_F(DoorTest, TheMapEdgePutsAWalkerAtPosZeroAndTheDrivenCarFiveAboveIt) {
  SceneObject& edge = scene->create("Edge");
  auto& limit = edge.add<LimitMap>();
  limit.PosZero = {40, 1, 40};
  // A tiny trigger sphere gives the edge a collider that belongs to the player. It is passed to
  // the callback by hand, so nobody has to walk to the edge, and is removed before the player
  // takes the car.
  CollisionShape& walker = player->object().add<CollisionShape>().setSphere(0.01f);
  walker.isTrigger = true;
  limit.onTriggerEnter(walker);
  EXPECT_LT(Vec3::distance(player->object().position(), {40, 1, 40}), 1e-4f);
  scene->destroy(walker);

  SceneObject& other = far->object();
  const Vec3 otherAt = other.position();
  limit.onTriggerEnter(*other.get<CollisionShape>());
  EXPECT_LT(Vec3::distance(other.position(), otherAt), 1e-4f) << "nobody drives it";

  player->object().setPosition(near->door->position());
  takeNearCar();
  // The height is PosZero's 1 plus 5, which gives 6, while x and z are taken over unchanged.
  limit.onTriggerEnter(*near->object().get<CollisionShape>());
  EXPECT_LT(Vec3::distance(near->object().position(), {40, 6, 40}), 1e-4f);
}

}  // namespace
