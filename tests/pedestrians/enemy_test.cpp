// The enemy: its guide, its moods and fights where they differ from a townsperson's,
// its fade and removal, and the steps it shares with one.
#include <cmath>

#include "content/pedestrians/EnemyTemplates.h"
#include "core/DebugCommands.h"
#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/nav/NavAgent.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/RigidBody.h"
#include "core/time/Random.h"
#include "pedestrian_fixture.h"
#include "pedestrians/Enemy.h"
#include "pedestrians/EnemyCensus.h"
#include "pedestrians/EnemyPost.h"
#include "world/AutoDestroy.h"

namespace {

// Puts enemies built from a template on the shared flat stage and steps frames to check how they
// walk, take hits, fight, die, fade, ride in cars and return to their pool. Tests create
// destinations tagged "target" first, then build an enemy, change its public fields or call its
// methods, and read its state back after a known stretch of time. Objects expected to vanish are
// held through a Ref, which turns false on destruction, while a plain reference to the enemy must
// not be used past that point.
struct EnemyFixture : PedestrianFixture {
  void SetUp() override {
    PedestrianFixture::SetUp();
    // tough() asks for "Enemy/Thug" by name, so the templates are registered before any test body
    // runs.
    registerEnemyTemplates();
  }
  SceneObject& destination(const Vec3& at) {
    SceneObject& o = scene->create("Target");
    o.setPosition(at);
    o.setTag("target");
    return o;
  }
  // An enemy from the template at `at`, facing `yaw`; destinations must exist first.
  Enemy& tough(const Vec3& at, float yaw = 0.0f, int courage = 80, bool start = true) {
    Ref<SceneObject> o = Resources::instantiate("Enemy/Thug", *scene, at, Quat::euler(0, yaw, 0));
    Enemy* e = o->get<Enemy>();
    e->courage = courage;
    // One frame lets the enemy start up. A caller passing false gets it before its first frame and
    // can still set fields that the first frame will see.
    if (start) frames(1);
    return *e;
  }
  // Height is dropped, so the result is the distance walked over the ground whatever level each
  // pivot sits at.
  static float flat(const Vec3& a, const Vec3& b) { return Vec3::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

using Enemies = EnemyFixture;

// Either destination may be picked first, so the test reads the choice and works out the other
// from it instead of assuming an order.
TEST_F(Enemies, TheBodyWalksBehindItsGuideToEachDestinationInTurn) {
  SceneObject& a = destination(inView(8, -5));
  SceneObject& b = destination(inView(8, 5));
  Enemy& e = tough(inView(8, -4), 90);
  SceneObject* first = e.target.get();
  ASSERT_TRUE(first == &a || first == &b);
  SceneObject& other = first == &a ? b : a;
  float farthest = 0.0f;
  // Runs for at most 20 seconds of frames and stops on the frame the target changes, which is how
  // arrival shows itself.
  for (int i = 0; i < 60 * 20 && e.target.get() == first; ++i) {
    frames(1);
    // The gap is sampled only while the body walks; frames spent standing do not count towards the
    // largest value.
    if (e.walkingNow()) farthest = std::fmax(farthest, e.distanceToGuide());
  }
  EXPECT_LT(farthest, 1.6f) << "the guide waits while the body is more than a metre behind";
  // Arrived: the next destination is the other one; the enemy walks to it in turn.
  ASSERT_EQ(e.target.get(), &other);
  // The same 20 second cap applies to the second leg. If the enemy never arrives the loop still
  // ends, and the check after it fails.
  for (int i = 0; i < 60 * 20 && flat(e.object().position(), other.position()) > 2.6f; ++i) frames(1);
  EXPECT_LT(flat(e.object().position(), other.position()), 2.6f);
}

TEST_F(Enemies, ItWaitsWhileItsStopObjectIsActiveAndAFarGuideComesBack) {
  destination(inView(8, -6));
  destination(inView(8, 6));
  Enemy& e = tough(inView(8), 90);
  SceneObject& stop = scene->create("Stop");
  e.StopObject = &stop;
  // A second to come to rest before the position is noted, so any drift measured afterwards
  // belongs to the waiting itself.
  seconds(1.0f);
  const Vec3 held = e.object().position();
  seconds(2.0f);
  EXPECT_TRUE(e.waiting);
  EXPECT_FALSE(e.walkingNow());
  EXPECT_LT(flat(e.object().position(), held), 0.05f);
  stop.setActive(false);
  seconds(2.0f);
  EXPECT_FALSE(e.waiting);
  EXPECT_GT(flat(e.object().position(), held), 1.0f) << "it walks on";

  // Nine metres to the side is past the 7 m limit, so the next frames have to bring the guide
  // back.
  e.consc->setPosition(e.object().position() + Vec3{9, 0, 0});
  frames(2);
  EXPECT_LT(e.distanceToGuide(), 1.0f) << "a guide more than 7 m off is pulled back to the body";
}

// Differs from a townsperson in one case: fear does not stop a brave enemy from turning to fight
// when it is struck.
TEST_F(Enemies, AHitKnocksItBackForFiveSecondsAndBravenessTurnsEvenAFrightenedOneToFight) {
  struct Case {
    const char* name;
    Enemy::emotion before;
    // Courage is 101 or 0, the two ends where the outcome is expected to be certain, so no random
    // seed is needed. Type 0 is a blow and type 1 a car.
    int courage, type;
    Enemy::emotion after;
  };
  const Case cases[] = {
      {"a brave walker struck by a blow fights", Enemy::emotion::walking, 101, 0, Enemy::emotion::attack},
      {"a frightened one struck by a blow fights too", Enemy::emotion::fear, 101, 0, Enemy::emotion::attack},
      {"without courage a walker flees", Enemy::emotion::walking, 0, 0, Enemy::emotion::fear},
      {"a car never makes it fight", Enemy::emotion::walking, 101, 1, Enemy::emotion::fear},
  };
  destination(inView(30, -6));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Enemy& e = tough(inView(8), 0, k.courage);
    e.Myemotion = k.before;
    // Mood, slide and enemy are checked straight after this call with no frame in between, so
    // Damage must set them itself.
    e.Damage(player->object(), 1.0f, k.type);
    EXPECT_EQ(e.Myemotion, k.after);
    EXPECT_FLOAT_EQ(e.knockBack(), 5.0f);
    EXPECT_EQ(e.MyEnemy.get(), &player->object());
    // The slide starts at 5 and loses 1 each second: 3 is left after 2 s, and after 5.1 s it has
    // stopped at exactly 0 without going negative.
    seconds(2.0f);
    EXPECT_NEAR(e.knockBack(), 3.0f, 0.05f) << "the slide wears off at 1 m/s per second";
    EXPECT_LT(e.time_damage, 0.0f) << "the stun runs on below zero";
    seconds(3.1f);
    EXPECT_FLOAT_EQ(e.knockBack(), 0.0f);
    // Removed, with a frame to settle, so that the next case starts alone on the same spot.
    scene->destroy(e.object());
    frames(1);
  }
}

TEST_F(Enemies, AnAlertedEnemyBacksOffForFourSecondsThenFlees) {
  destination(inView(30, 8));
  Enemy& e = tough(inView(8), 180);
  SceneObject& threat = scene->create("Threat");
  // At yaw 180 the enemy faces negative z, so the threat stands 3 m straight ahead and backing off
  // can only widen that distance.
  threat.setPosition(e.object().position() + Vec3{0, 0, -3});
  e.SystemAlert(threat);
  const Vec3 from = e.object().position();
  // Still inside the four seconds: 3.5 s at 0.4 m/s gives about 1.4 m. The further 0.7 s below
  // makes 4.2 s and passes the end of the alert.
  seconds(3.5f);
  EXPECT_TRUE(e.atv_Alert);
  EXPECT_NEAR(flat(e.object().position(), from), 0.4f * 3.5f, 0.25f) << "backing off at 0.4 m/s, facing the threat";
  EXPECT_GT(Vec3::distance(e.object().position(), threat.position()), 3.0f);
  seconds(0.7f);
  EXPECT_FALSE(e.atv_Alert);
  EXPECT_EQ(e.Myemotion, Enemy::emotion::fear);
  EXPECT_FLOAT_EQ(e.time_Alert, 0.0f);
}

TEST_F(Enemies, AttackSwitchesOnTheHandAndRightFootVolumes) {
  destination(inView(30));
  Enemy& e = tough(inView(8));
  // The left limbs go first, while both volumes are still off, so a wrongly accepted limb would
  // show. Townspeople differ here: they kick with the left foot.
  e.Attack(activeDamage::type::leftFoot);
  e.Attack(activeDamage::type::leftHand);
  EXPECT_FALSE(e.objectDamageHand->activeSelf());
  EXPECT_FALSE(e.objectDamageRightFoot->activeSelf());
  e.Attack(activeDamage::type::rightHand);
  EXPECT_TRUE(e.objectDamageHand->activeSelf());
  e.Attack(activeDamage::type::rightFoot);
  EXPECT_TRUE(e.objectDamageRightFoot->activeSelf());
}

// Through the real volumes and attack states: a brave enemy hit by the player comes back
// at it with steps and blows until the player bleeds.
TEST_F(Enemies, ABraveEnemyHitByThePlayerFightsBackAndHurtsIt) {
  // A fixed seed makes the fight's random choices the same on every run.
  Random::seed(3);
  destination(inView(30, 10));
  const Vec3 me = player->object().position();
  Enemy& e = tough(me + Vec3{0, 0, 2}, 180, 101);
  e.Damage(player->object(), 1.0f, 0);
  // Life and protection are added together so that a blow taken by either one counts. The loop
  // ends at the first loss, or after 40 seconds.
  const float life = player->life + player->protection;
  float closest = 100.0f;
  for (int i = 0; i < 60 * 40 && player->life + player->protection >= life; ++i) {
    frames(1);
    // The player is put back on its spot every frame, so the enemy has to close the distance by
    // its own steps.
    player->object().setPosition(me);
    closest = std::fmin(closest, flat(e.object().position(), me));
  }
  EXPECT_LT(player->life + player->protection, life) << "closest " << closest;
  EXPECT_EQ(e.Myemotion, Enemy::emotion::attack);
}

TEST_F(Enemies, ADeadEnemyFallsDropsWhatItCarriesFadesAndGoesWithItsGuide) {
  destination(inView(30));
  Enemy& e = tough(inView(8));
  // These three Refs are taken before the blow because the enemy, its guide and its bottle each
  // disappear at a different time.
  Ref<SceneObject> bottle = e.Objects.at(0);
  Ref<SceneObject> guide = e.consc;
  Ref<SceneObject> self(e.object());
  e.Damage(player->object(), 100.0f, 1);
  // No frame has run since the hit, so the drop has to happen inside Damage.
  EXPECT_EQ(bottle->parent(), nullptr) << "dropped at the hit";
  EXPECT_TRUE(bottle->get<AutoDestroy>()->enabled());
  EXPECT_FALSE(bottle->get<RigidBody>()->isKinematic);
  frames(2);
  EXPECT_FALSE(e.object().get<CharacterMover>()->enabled());
  EXPECT_FALSE(e.aniEnemy->enabled());
  for (const Ref<RigidBody>& bone : e.rigiddoll) EXPECT_FALSE(bone->isKinematic);
  EXPECT_FALSE(guide) << "the guide goes at death";
  // With the two frames above this is about 7.3 s after death: the detailed meshes are off and the
  // simple one has begun to fade.
  seconds(7.3f);
  ASSERT_TRUE(self);
  for (const Ref<SceneObject>& m : e.Mesh) EXPECT_FALSE(m->activeSelf());
  EXPECT_LT(e.corLow.a, 1.0f);
  // Now past ten seconds, so the enemy itself is gone. From here only the Refs may be read, not e.
  seconds(3.0f);
  EXPECT_FALSE(self) << "gone ten seconds after death";
  seconds(3.0f);
  EXPECT_FALSE(bottle) << "the bottle's own timer removes it";
}

TEST_F(Enemies, ItFadesFarOffAndGoesBeyondFiftyMetresOrOutOfViewBeyondFifteen) {
  struct Case {
    const char* name;
    Vec3 at;
    bool stays;
  };
  destination(inView(30));
  const Vec3 cam = camera().position();
  // The backward direction is flattened and normalized again, so that 10 and 20 m are true ground
  // distances even if the camera is tilted.
  Vec3 back = camera().forward() * -1.0f;
  back.y = 0.0f;
  back = back.normalized();
  const Case cases[] = {
      {"in view at 45 m it stays, fading", inView(45), true},
      {"in view at 55 m it goes", inView(55), false},
      {"behind the camera at 10 m it stays", Vec3{cam.x, 0, cam.z} + back * 10.0f, true},
      {"behind the camera at 20 m it goes", Vec3{cam.x, 0, cam.z} + back * 20.0f, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Left unstarted so that the stop object and the alpha are in place before the first frame can
    // move or remove it.
    Enemy& e = tough(k.at, 0, 0, false);
    Ref<SceneObject> self(e.object()), guide(e.consc);
    e.StopObject = &player->object();  // stands where it is put
    e.corLow.a = 0.5f;
    frames(3);
    EXPECT_EQ(static_cast<bool>(self), k.stays);
    EXPECT_EQ(static_cast<bool>(guide), k.stays);
    // When the enemy has been removed, e refers to a destroyed object, so the rest of the round is
    // skipped.
    if (!self) continue;
    // Of the two cases that stay, only the one at 45 m is beyond 40 m and has to lose alpha from
    // the 0.5 set above.
    if (e.distanceToCamera() > 40.0f) {
      EXPECT_LT(e.corLow.a, 0.5f);
    }
    scene->destroy(e.object());
    frames(1);
  }
  EXPECT_TRUE(EnemyCensus::live().empty());
}

TEST_F(Enemies, AsAPassengerItRidesTheSeatAndStepsOutAtTheDoorKeepingItsMood) {
  destination(inView(30));
  Enemy& e = tough(inView(8));
  SceneObject& seat = scene->create("Seat");
  seat.setPosition(inView(9, 1) + Vec3{0, 0.5f, 0});
  SceneObject& door = scene->create("Door");
  door.setPosition(inView(9, 2));
  e.Myemotion = Enemy::emotion::fear;
  // The frames after this must hold the body at the seat, half a metre up and away from where it
  // stood.
  e.EnteringCar(&seat, &door, nullptr);
  frames(10);
  EXPECT_LT(Vec3::distance(e.object().position(), seat.position()), 0.01f);
  e.ExitingCar();
  EXPECT_FALSE(e.drivingAnimation);
  // The animation flag drops at once but the ride lasts longer: still on at 1.5 s, then given up
  // to 20 more frames to end.
  seconds(1.5f);
  EXPECT_TRUE(e.driving);
  for (int i = 0; i < 20 && e.driving; ++i) frames(1);
  EXPECT_FALSE(e.driving);
  EXPECT_LT(flat(e.object().position(), door.position()), 0.1f) << "out at the door 1.65 s after";
  EXPECT_EQ(e.Myemotion, Enemy::emotion::fear);
}

TEST_F(Enemies, ATownspersonFightingAToughGoesBackToItsWayWhenTheToughDies) {
  destination(inView(20, 8));
  SceneObject& way = point("Home", inView(12));
  Enemy& e = tough(inView(10, 1));
  e.life = 1000.0f;  // lives through the fight until it is told to die
  IA& fighter = townsperson(inView(10), &way, 0.0f, true);
  fighter.courage = 101;
  fighter.Damage(e.object(), 1.0f, 0);
  ASSERT_EQ(fighter.Myemotion, IA::emotion::attack);
  seconds(1.2f);
  // No blow is struck here. The tough's life is set to zero by hand, and the fighter has two
  // frames to drop the fight.
  e.life = 0.0f;
  frames(2);
  EXPECT_EQ(fighter.Myemotion, IA::emotion::walking);
  EXPECT_EQ(fighter.target.get(), &way);
}

// The census's spares and a post's copy are made at load: however many come out and die
// or wander off, nothing is built or destroyed, and each comes out as its template made it.
TEST_F(Enemies, PooledEnemiesComeOutAsNewAndGoBackWithoutBuildingOrDestroying) {
  destination(inView(30, -6));
  destination(inView(30, 6));
  EnemyCensus* census = nullptr;
  {
    Scene::BuildScope scope(*scene);
    SceneObject& o = scene->create("Enemies");
    census = &o.add<EnemyCensus>();
    census->spares = 2;
    SceneObject& p = scene->create("EnemyPostTest", &o);
    p.setPosition(inView(200));
    p.add<EnemyPost>().enemyName = "EnemyTest";
  }
  frames(2);
  EXPECT_TRUE(EnemyCensus::live().empty()) << "the copies wait, put away";
  // The baseline is counted once the spares and the post's copy exist. An equal count later means
  // that nothing was built or destroyed.
  const std::size_t objects = scene->liveObjectCount();
  auto spawned = [&](float ahead, float right) -> Enemy& {
    EXPECT_EQ(DebugCommands::run("spawnEnemy", {{"position", {inView(ahead, right).x, 0.0, inView(ahead, right).z}}}), "");
    // The command hands back no enemy, so the new one is found as the live enemy nearest to the
    // point asked for.
    Enemy* e = EnemyCensus::nearestTo(inView(ahead, right));
    EXPECT_NE(e, nullptr);
    return *e;
  };
  // 25 m behind the camera is past the 15 m limit for an enemy out of view, so one moved there is
  // withdrawn.
  const Vec3 back = camera().position() - camera().forward() * 25.0f;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Enemy& e = spawned(8, 0);
    frames(2);
    // The checks from here cover what an earlier round may have changed: life, mood, slide,
    // animator, mover, guide, bottle, meshes and bones.
    EXPECT_TRUE(e.reused());
    EXPECT_FLOAT_EQ(e.life, 30.0f);
    EXPECT_EQ(e.Myemotion, Enemy::emotion::walking);
    EXPECT_FALSE(e.atv_Alert);
    EXPECT_FLOAT_EQ(e.knockBack(), 0.0f);
    EXPECT_TRUE(e.aniEnemy->enabled());
    EXPECT_TRUE(e.object().get<CharacterMover>()->enabled());
    ASSERT_TRUE(e.consc);
    EXPECT_TRUE(e.consc->activeSelf());
    EXPECT_EQ(e.consc->parent(), nullptr) << "the guide walks on its own again";
    const Ref<SceneObject>& bottle = e.Objects.at(0);
    ASSERT_TRUE(bottle);
    EXPECT_NE(bottle->parent(), nullptr) << "the bottle is back in the hand";
    EXPECT_TRUE(bottle->get<RigidBody>()->isKinematic);
    for (const Ref<SceneObject>& m : e.Mesh) EXPECT_TRUE(m->activeSelf());
    for (const Ref<RigidBody>& bone : e.rigiddoll) EXPECT_TRUE(bone->isKinematic);
    // Even rounds end in death and odd ones in being left behind, so both ways back into the pool
    // are followed by reuse.
    if (round % 2 == 0) {
      e.Damage(player->object(), 100.0f, 0);  // dies, drops the bottle, lies ten seconds
      seconds(10.5f);
    } else {
      e.Damage(player->object(), 5.0f, 1);  // hurt and frightened, then left behind
      frames(30);
      e.object().setPosition({back.x, 0.0f, back.z});
      frames(2);
    }
    EXPECT_FALSE(e.object().activeSelf()) << "back in its pool";
    EXPECT_TRUE(EnemyCensus::live().empty());
    EXPECT_EQ(scene->liveObjectCount(), objects);
  }
  // With every spare out, the one out longest comes again, wherever it was asked for.
  Enemy& first = spawned(8, -3);
  Enemy& second = spawned(8, 3);
  EXPECT_NE(&first, &second);
  // Both spares are already out, so this third request must take back the first one instead of
  // building another, and the live count stays at two.
  Enemy& third = spawned(10, 0);
  EXPECT_EQ(&third, &first);
  EXPECT_LT(flat(third.object().position(), inView(10, 0)), 0.1f);
  EXPECT_EQ(EnemyCensus::live().size(), 2u);
  EXPECT_EQ(scene->liveObjectCount(), objects);
}

}  // namespace
