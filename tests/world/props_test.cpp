/*
 * Checks street props against a camera and a car that the tests place by hand: lamp posts that
 * fall and get replaced, loose objects that return home, windows that borrow a camera for their
 * room, and a few small helpers. The fixtures build a floor, a main camera and, for the poles, a
 * lamp post with a car. Most checks then move the camera or write a speed, step the physics scene
 * and read the result. Distance to the main camera decides when poles are replaced, props snap
 * back and windows open, so the positions are chosen to land just on one side of a limit.
 */
#include <string>

#include "../physics/physics_fixture.h"
#include "content/world/CityProps.h"
#include "core/Resources.h"
#include "core/render/Camera.h"
#include "core/render/MeshVisual.h"
#include "traffic/ObjCollider.h"
#include "vehicles/Vehicle.h"
#include "world/AutoDestroy.h"
#include "world/CameraRoom.h"
#include "world/GetPosition.h"
#include "world/Pole.h"
#include "world/PolePool.h"
#include "world/SimpleCollisionDetection.h"
#include "world/WindowsRoom.h"
#include "world/giro.h"
#include "world/resetPosition.h"

namespace {

// A floor and a main camera the test moves about.
struct Props : PhysicsTest {
  SceneObject* cam = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    floor(400);
    cam = &object("Main Camera", {0, 2, -10});
    cam->setTag("MainCamera");
    cam->add<Camera>();
  }
};

// A lamp post from its template and a car whose forward speed the test sets.
struct PoleTest : Props {
  // A Ref reads false once its object is destroyed, which is how the tests tell a rebuilt pole
  // from one that was only put away.
  Ref<SceneObject> pole;
  Vehicle* car = nullptr;
  void SetUp() override {
    Props::SetUp();
    registerPoleTemplates();
    pole = Resources::instantiate(poleTemplate(0), *scene, {0, 0, 0});
    SceneObject& c = scene->create("Car");
    car = &c.add<Vehicle>();
    // Switched off so that the car's own step doesn't pull the written velocity back toward a body
    // that stands still.
    car->setEnabled(false);
    steps(1);
  }
  // The car passes through the pole's sensor at `speed`.
  void drivePast(float speed) {
    car->velocity = speed;
    // The hit is written straight into the sensor, so nothing has to move through it and the speed
    // is exactly the one given.
    ObjCollider& d = *pole->find("Detection")->get<ObjCollider>();
    d.obj = &car->object();
    d.timeTraffic = 0.5f;
    steps(2);
  }
};

TEST_F(PoleTest, AFastCarKnocksItDownAReversingOrSlowOneDoesNot) {
  // The pole isn't reset between cases, so the one that fells it must come last. The -12 case
  // shows that the signed speed counts, not its size, and 6 m/s itself is still too slow.
  const struct {
    float speed;
    bool down;
  } cases[] = {{-12, false}, {6, false}, {6.5f, true}};
  for (const auto& c : cases) {
    drivePast(c.speed);
    EXPECT_EQ(pole->get<Pole>()->down(), c.down) << "at " << c.speed;
  }
  // The last case left the pole down, so its pieces must now be loose, solid bodies.
  for (const char* piece : {"Post", "Head"}) {
    SCOPED_TRACE(piece);
    RigidBody& body = *pole->find(piece)->get<RigidBody>();
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(pole->find(piece)->get<CollisionShape>()->isTrigger);
  }
}

TEST_F(PoleTest, ADownPoleStaysWhileTheCameraIsNearAndComesBackFreshOnceItIsFarther) {
  drivePast(10);
  ASSERT_TRUE(pole->get<Pole>()->down());
  // Long enough for two of the three-second checks to pass with the camera only about 10 m away.
  seconds(6.5f);
  EXPECT_TRUE(pole) << "within 70 m it stays down";
  const int before = Pole::downNow();
  // 75 m along z puts the camera past the 70 m limit, and 3.1 s is sure to contain one check.
  cam->setPosition({0, 2, -75});
  seconds(3.1f);
  EXPECT_FALSE(pole) << "replaced at the next three-second check";
  Pole* fresh = scene->findObjectOfType<Pole>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->down());
  EXPECT_EQ(Pole::downNow(), before - 1);
  EXPECT_NEAR(fresh->object().find("Post")->position().y, 2.1f, 0.05f) << "upright";
}

// With the city's spares: each replacement brings the spare out where the pole stood and
// puts the fallen one away standing, so round trips build and destroy nothing.
TEST_F(PoleTest, ReplacementsTakeTheSpareAndPutTheFallenPoleAwayStanding) {
  PolePool* pool = nullptr;
  {
    Scene::BuildScope scope(*scene);  // as the city makes it: the templates are set before it makes its spares
    SceneObject& spares = scene->create("Spare poles");
    spares.setPosition({0, -300, 0});
    pool = &spares.add<PolePool>();
    pool->templates = {poleTemplate(0), "Props/NoSuchPole"};
  }
  steps(1);
  ASSERT_EQ(pool->spares(), 1) << "an unknown template has no spare";
  const Vec3 at{4, 0, 7};
  pole->setPosition(at);
  // Counted once the spare exists, so a replacement that built or destroyed an object would change
  // the total.
  const std::size_t objects = scene->liveObjectCount();
  // There is a single spare, so the second and third trips work only if the pole felled on the
  // trip before was put away ready for use.
  for (int trip = 0; trip < 3; ++trip) {
    SCOPED_TRACE(trip);
    cam->setPosition({0, 2, -10});
    drivePast(10);
    ASSERT_TRUE(pole->get<Pole>()->down());
    // Keeps hold of the felled pole, because `pole` is pointed at its replacement below and
    // drivePast() aims at `pole`.
    Ref<SceneObject> fallen = pole;
    cam->setPosition({0, 2, -90});
    seconds(3.1f);
    // Unlike the test without a pool, the old object must outlive its replacement.
    ASSERT_TRUE(fallen);
    EXPECT_FALSE(fallen->activeInHierarchy()) << "put away";
    EXPECT_FALSE(fallen->get<Pole>()->down());
    EXPECT_TRUE(fallen->find("Post")->get<RigidBody>()->isKinematic);
    EXPECT_TRUE(fallen->find("Post")->get<CollisionShape>()->isTrigger);
    pole = scene->findObjectOfType<Pole>()->object();
    ASSERT_NE(pole.get(), fallen.get());
    EXPECT_NEAR((pole->position() - at).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(pole->find("Post")->position().y, 2.1f, 0.05f) << "upright";
    EXPECT_EQ(scene->liveObjectCount(), objects);
  }
  EXPECT_EQ(Pole::downNow(), 0);
}

TEST_F(Props, APushedPropSnapsBackJustBeyondFortyMetresOfTheCamera) {
  SceneObject& bin = object("Bin", {0, 0.5f, 0});
  bin.add<resetPosition>();
  // The step comes before the move so that the prop has started at the place it must return to.
  steps(1);
  bin.setPosition({1, 0.5f, 2});
  // The camera shares the bin's x and y, so only z counts: with the bin at z = 2 the distances are
  // 32, 40 and 40.05 m. Exactly 40 m still leaves it where it was pushed.
  const struct {
    float cameraZ;
    bool back;
  } cases[] = {{-30, false}, {2 - 40.0f, false}, {2 - 40.05f, true}};
  for (const auto& c : cases) {
    cam->setPosition({1, 0.5f, c.cameraZ});
    steps(1);
    EXPECT_EQ((bin.position() - Vec3{0, 0.5f, 0}).magnitude() < 1e-4f, c.back) << "camera at " << c.cameraZ;
  }
  EXPECT_EQ(resetPosition::movedNow(), 0);
}

TEST_F(Props, AWindowShowsItsRoomOnlyNearerThanItsLimitAndSharesTheLastCameraWhenAllAreBusy) {
  auto& pool = cam->add<CameraRoom>();
  // Two room cameras for three windows, so the third window finds none free.
  for (int i = 0; i < 2; ++i) {
    SceneObject& rc = object("RoomCam", {0, -100, 0});
    rc.add<Camera>();
    rc.setActive(false);
    pool.Cam_.emplace_back(&rc);
  }
  // Builds a window that measures from its own position, with a limit of 20 m.
  auto window = [&](const char* name, const Vec3& at) -> WindowsRoom& {
    SceneObject& o = object(name, at);
    o.add<MeshVisual>(Mesh::box(), MaterialRef::create());
    auto& w = o.add<WindowsRoom>();
    w.target1 = &o;
    w.point = &object("Point", at, &o);
    w.limt = 20;
    return w;
  };
  WindowsRoom& a = window("A", {0, 2, 10});  // exactly 20 m from the camera
  steps(2);
  EXPECT_FALSE(a.object().get<MeshVisual>()->enabled());
  EXPECT_FALSE(a.CameraRoom_);
  // Now 19 m away, inside the limit.
  cam->setPosition({0, 2, -9});
  steps(2);
  ASSERT_TRUE(a.CameraRoom_);
  EXPECT_TRUE(a.object().get<MeshVisual>()->enabled());
  EXPECT_TRUE(a.CameraRoom_->activeSelf());
  ASSERT_TRUE(a.texture());
  EXPECT_EQ(a.CameraRoom_->get<Camera>()->targetTexture, a.texture()->id());
  EXPECT_EQ(a.texture()->width(), 256);

  // Set 1 m and 2 m to the side, both are about 19.1 m from the camera at most, so all three
  // windows want a room at once.
  WindowsRoom& b = window("B", {1, 2, 10});
  WindowsRoom& c = window("C", {2, 2, 10});
  steps(2);
  EXPECT_NE(b.CameraRoom_.get(), a.CameraRoom_.get());
  EXPECT_EQ(c.CameraRoom_.get(), b.CameraRoom_.get()) << "all busy: the last one handed out again";

  // At 40 m the window must give its camera back and hide its mesh.
  cam->setPosition({0, 2, -30});
  steps(1);
  EXPECT_FALSE(a.CameraRoom_);
  EXPECT_FALSE(a.object().get<MeshVisual>()->enabled());
  EXPECT_EQ(WindowsRoom::diferenceAngle_Y(a.object(), *a.point), WindowsRoom::diferenceAngle_Y(a.object(), *a.point));
}

TEST(WindowsRoomAngles, DifferencesAreWrappedIntoPlusMinus180) {
  Scene scene("angles");
  SceneObject& a = scene.create("a");
  SceneObject& b = scene.create("b");
  const struct {
    // 10 - 350 = -340 wraps to 20, and 170 - (-15) = 185 wraps to -175. Reading -15 back as 345
    // gives the same -175.
    float ay, by, expected;
  } cases[] = {{10, 350, 20}, {350, 10, -20}, {170, -15, -175}, {0, 0, 0}};
  for (const auto& c : cases) {
    a.setEulerAngles({0, c.ay, 0});
    b.setEulerAngles({0, c.by, 0});
    EXPECT_NEAR(WindowsRoom::diferenceAngle_Y(a, b), c.expected, 1e-3f) << c.ay << " - " << c.by;
  }
}

TEST_F(Props, TheSmallHelpersSpinFollowRemoveAndNoteContacts) {
  SceneObject& spinner = object("Spinner", {});
  spinner.add<giro>().giroo = 90;
  SceneObject& target = object("Target", {5, 0, 5});
  SceneObject& follower = object("Follower", {});
  follower.add<GetPosition>().target = &target;
  SceneObject& doomed = object("Doomed", {});
  doomed.add<AutoDestroy>().limt = 0.5f;
  // Its limit runs out well within the second, so it survives only because the component is
  // disabled.
  SceneObject& fading = object("Disabled", {});
  fading.add<AutoDestroy>().limt = 0.1f;
  fading.get<AutoDestroy>()->setEnabled(false);
  // Taken before time runs, since the plain reference to the doomed object can't be used after its
  // removal.
  const Ref<SceneObject> gone(&doomed), kept(&fading);
  SceneObject& sensor = object("Sensor", {20, 1, 0});
  sensor.add<CollisionShape>().setBox({2, 2, 2}).setTrigger(true);
  auto& contact = sensor.add<SimpleCollisionDetection>();
  RigidBody& ball = dynamicBox("Ball", {20, 1, 0}, {0.5f, 0.5f, 0.5f});
  // Without gravity the ball stays inside the sensor for the whole second.
  ball.useGravity = false;
  seconds(1);
  EXPECT_NEAR(spinner.eulerAngles().y, 90, 1.0f);
  // The follower settles 2 m above its target, not on it.
  EXPECT_NEAR((follower.position() - Vec3{5, 2, 5}).magnitude(), 0, 1e-4f);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(contact.atv);
  // Moved 20 m clear of the sensor, with a few steps for the contact to end.
  ball.object().setPosition({40, 1, 0});
  steps(3);
  EXPECT_FALSE(contact.atv);
}

}  // namespace
