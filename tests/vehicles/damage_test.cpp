#include <string>
#include <vector>

#include "content/vehicles/CarSkin.h"
#include "core/Resources.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/Collision.h"
#include "core/physics/HingeJoint.h"
#include "core/render/MeshVisual.h"
#include "vehicle_fixture.h"
#include "vehicles/DamageVehicle.h"
#include "vehicles/NewSystemLight.h"
#include "vehicles/ObjDanoVehicle.h"
#include "vehicles/SystemDamageVehicle.h"
#include "world/AutoDestroy.h"

namespace {

// A parked sedan whose collisions the test sends by hand, with a wall and the ground.
struct DamageTest : VehicleTest {
  Vehicle* v = nullptr;
  SystemDamageVehicle* damage = nullptr;
  SceneObject* wall = nullptr;
  SceneObject* ground = nullptr;

  void SetUp() override {
    VehicleTest::SetUp();
    v = &car();
    damage = v->object().get<SystemDamageVehicle>();
    wall = &object("Wall", {0, 1, 40});
    ground = &object("Ground", {0, -1, 0});
    ground->setTag("chao");
    steps(1);
  }
  void collide(SceneObject& with) {
    Collision c;
    c.other = &with;
    damage->onCollision(c);
  }
  // Every part touching something, the body moving at `speed`, then one collision.
  void hit(SceneObject& with, float speed = 5) {
    for (const Ref<ObjDanoVehicle>& p : damage->Fragment) p->atv = true;
    v->rb->velocity = {0, 0, speed};
    steps(1);
    v->rb->velocity = {0, 0, speed};
    damage->MyVelocity = v->IA ? 2.0f : speed;
    collide(with);
  }
  ObjDanoVehicle& part(int i) { return *damage->Fragment[static_cast<std::size_t>(i)]; }
  int hits() const { return damage->Fragment[0]->damage; }
};

TEST_F(DamageTest, NoDamageForThreeSecondsAfterTheDriverGetsIn) {
  damage->time_collision = -2;  // what the door sets
  seconds(2.9f);
  hit(*wall);
  EXPECT_EQ(hits(), 0);
  seconds(0.2f);
  hit(*wall);
  EXPECT_EQ(hits(), 1);
}

// At most one counted collision a second; the ground never restarts the wait; a part
// moves one stage per three seconds even when collisions count more often.
TEST_F(DamageTest, CollisionsCountOncePerSecondAndTheGroundKeepsTheWaitRunning) {
  seconds(1.1f);
  const struct {
    float wait;
    bool ground;
    float timer;  // time_collision after the collision
    int damage;
  } cases[] = {
      {0, false, 0, 1},        // counted
      {0.5f, false, 0.52f, 1}, // too soon: neither counted nor restarted
      {0.6f, true, 1.14f, 1},  // the ground counts (the part waits 3 s) but keeps the timer
      {1.0f, false, 0, 1},     // counted, the part still within its 3 s
      {1.1f, false, 0, 2},     // counted again and the part moves on
  };
  for (const auto& c : cases) {
    seconds(c.wait);
    hit(c.ground ? *ground : *wall);
    SCOPED_TRACE(testing::Message() << "after " << c.wait << " s, ground " << c.ground);
    EXPECT_NEAR(damage->time_collision, c.timer, 0.03f);
    EXPECT_EQ(hits(), c.damage);
  }
}

TEST_F(DamageTest, AiCarsAreFastEnoughWhateverTheirSpeedOthersNeedMoreThanOneMetreASecond) {
  seconds(1.1f);
  const struct {
    bool ia;
    float speed;
    int damage;
  } cases[] = {{false, 1.0f, 0}, {true, 0.0f, 1}, {false, 1.2f, 1}};
  int expected = 0;
  for (const auto& c : cases) {
    v->IA = c.ia;
    for (const Ref<ObjDanoVehicle>& p : damage->Fragment) p->atv = true;
    seconds(3.1f);
    expected += c.damage;
    v->rb->velocity = {0, 0, c.speed};
    damage->onFrame();
    collide(*wall);
    EXPECT_EQ(hits(), expected) << "ai " << c.ia << " speed " << c.speed;
    EXPECT_NEAR(damage->MyVelocity, c.ia ? 2.0f : c.speed, 0.05f);
  }
}

// Unhurt, the car draws as one mesh with its parts hidden; the first dent shows them one
// by one again, the dented panel in its dented paint.
TEST_F(DamageTest, AnUnhurtCarDrawsAsOneMeshUntilAPartIsDented) {
  const CarSkin* skin = v->object().get<CarSkin>();
  ASSERT_NE(skin, nullptr);
  const MeshVisual& body = *v->object().get<MeshVisual>();
  ObjDanoVehicle& wing = part(2);
  const MeshVisual& panel = *wing._object->get<MeshVisual>();
  seconds(1.1f);
  ASSERT_TRUE(skin->showsWhole());
  EXPECT_EQ(body.mesh, skin->whole);
  EXPECT_FALSE(panel.enabled());
  EXPECT_FALSE(v->object().find("Cabin")->get<MeshVisual>()->enabled());
  EXPECT_EQ(skin->whole->subMeshCount(), 3) << "paint, trim and glass";
  wing.atv = true;
  v->rb->velocity = {0, 0, 5};
  damage->MyVelocity = 5;
  collide(*wall);
  seconds(0.1f);
  EXPECT_FALSE(skin->showsWhole());
  EXPECT_EQ(body.mesh, skin->bare);
  EXPECT_TRUE(panel.enabled());
  EXPECT_EQ(panel.materialAt(0), wing.Destroyed[0]);
}

TEST_F(DamageTest, APanelDentsThenSwingsOnItsHingeThenFallsOffAndIsRemovedLater) {
  ObjDanoVehicle& wing = part(2);  // the left wing, with the left headlamp in it
  SceneObject& panel = *wing._object;
  SceneObject& lamp = *wing._glass;
  const MaterialRef normalPaint = panel.get<MeshVisual>()->materialAt(0);
  seconds(1.1f);
  std::vector<ObjDanoVehicle::DestructionStage> seen;
  Ref<SceneObject> fallen;
  for (int i = 0; i < 5; ++i) {
    for (const Ref<ObjDanoVehicle>& p : damage->Fragment) p->atv = false;
    wing.atv = true;
    v->rb->velocity = {0, 0, 5};
    damage->MyVelocity = 5;
    collide(*wall);
    seen.push_back(wing.stage());
    if (i == 0) {
      EXPECT_EQ(panel.get<MeshVisual>()->materialAt(0), wing.Destroyed[0]);
      EXPECT_NE(panel.get<MeshVisual>()->materialAt(0), normalPaint);
      EXPECT_EQ(lamp.tag(), "broked");
      EXPECT_EQ(lamp.get<MeshVisual>()->materialAt(0), wing.BrokenGlass);
    }
    if (i == 1) {
      EXPECT_FALSE(panel.get<RigidBody>()->isKinematic);
      EXPECT_EQ(panel.get<HingeJoint>()->connectedBody.get(), v->rb.get());
      EXPECT_EQ(panel.parent(), &v->object());
    }
    if (i == 2) {
      EXPECT_EQ(panel.parent(), nullptr);
      EXPECT_EQ(panel.tag(), "broked");
      EXPECT_TRUE(panel.get<CollisionShape>()->enabled());
      EXPECT_TRUE(panel.get<AutoDestroy>()->enabled());
      fallen = &panel;
    }
    seconds(3.1f);
  }
  EXPECT_EQ(seen, (std::vector<ObjDanoVehicle::DestructionStage>{ObjDanoVehicle::Kneaded, ObjDanoVehicle::Swinging,
                                                                  ObjDanoVehicle::Loose, ObjDanoVehicle::Loose,
                                                                  ObjDanoVehicle::Loose}));
  EXPECT_EQ(wing.damage, 5) << "later hits only count";
  EXPECT_FALSE(fallen) << "the fallen panel is removed after its lifetime (6 s)";
  // The broken headlamp keeps its glass whatever the headlamp switch says.
  v->Lights->OkNormalLights(true);
  EXPECT_EQ(lamp.get<MeshVisual>()->materialAt(0), wing.BrokenGlass);
}

TEST_F(DamageTest, TheCarIsWreckedOnceEachOfTheFirstFourPartsIsHit) {
  SceneObject& smoke = *damage->smoke;
  seconds(1.1f);
  for (int i = 0; i < 4; ++i) {
    for (const Ref<ObjDanoVehicle>& p : damage->Fragment) p->atv = false;
    part(i).atv = true;
    v->rb->velocity = {0, 0, 5};
    damage->MyVelocity = 5;
    collide(*wall);
    steps(1);
    EXPECT_EQ(damage->wrecked(), i == 3) << "after part " << i;
    EXPECT_EQ(smoke.activeSelf(), i == 3);
    seconds(1.1f);
  }
  EXPECT_EQ(v->object().get<MeshVisual>()->materialAt(0), damage->Destroyed[0]);
  EXPECT_EQ(damage->glass[0]->get<MeshVisual>()->materialAt(0), damage->MatGlassDestroyed);
}

TEST_F(DamageTest, AStillWallInsideAPartsVolumeCountsAsTouchingIt) {
  seconds(1.1f);
  // A wall standing across the car's nose: the front parts reach into it, the rear ones do not.
  const Vec3 nose = v->pivo->position();
  CollisionShape& still = box("NoseWall", nose + Vec3{0, 0.3f, 0.2f}, {4, 2, 0.2f});
  v->rb->velocity = {0, 0, 5};
  damage->MyVelocity = 5;
  Collision c;
  c.other = &still.object();
  c.otherShape = &still;
  damage->onCollision(c);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(part(i).damage, i < 4 ? 1 : 0) << damage->Fragment[static_cast<std::size_t>(i)]->object().name;
}

// The car's hit volume: above 3 m/s a person gets hurt; the hit sound plays whenever
// somebody is hit hard enough, found or not.
TEST_F(DamageTest, TheHitVolumeNeedsMoreThanThreeMetresASecond) {
  DamageVehicle& hitter = *v->object().getInChildren<DamageVehicle>();
  SceneObject& person = object("Person", {0, 1, 3});
  person.setTag("Body");
  CollisionShape& shape = person.add<CollisionShape>().setCapsule(0.3f, 1.8f);
  SceneObject& stranger = object("Crate", {0, 1, 3});
  CollisionShape& crate = stranger.add<CollisionShape>().setBox({1, 1, 1});
  steps(1);
  const struct {
    CollisionShape* other;
    float speed;
    bool sound;
  } cases[] = {{&shape, 3.0f, false}, {&shape, 3.2f, true}, {&crate, 10.0f, false}};
  for (const auto& c : cases) {
    hitter.S->stop();
    v->rb->velocity = {0, 0, c.speed};
    hitter.onFrame();
    hitter.onTriggerEnter(*c.other);
    EXPECT_EQ(hitter.S->isPlaying(), c.sound) << c.other->object().name << " at " << c.speed;
  }
  EXPECT_EQ(DamageVehicle::peopleHit(), 0) << "a tagged body without a character is nobody";
}

}  // namespace
