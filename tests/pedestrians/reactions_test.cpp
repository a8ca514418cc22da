// Hits, courage, fighting, alerts, death and its fade, dropped objects, the head aim.
#include <cmath>

#include "core/anim/AnimController.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/DetailGroup.h"
#include "core/time/Random.h"
#include "pedestrian_fixture.h"
#include "pedestrians/AutoDeactivate.h"
#include "pedestrians/FixOlhar.h"
#include "pedestrians/activeDamage.h"
#include "player/EffectPool.h"

namespace {

using Reactions = PedestrianFixture;

// Whether a walker struck `rounds` times (each time afresh) ever, or always, turns to fight.
struct CourageCase {
  const char* name;
  int courage;
  // Type 0 is a blow and type 1 a car.
  int type;
  bool fights;  // on every blow; otherwise on none
};

// Thirty rounds per case, because a single blow could come out right by chance if the decision
// were partly random.
TEST_F(Reactions, CourageDecidesWhetherABlowStartsAFightAndACarNeverDoes) {
  const CourageCase cases[] = {
      {"courage 0 never fights", 0, 0, false},
      {"courage 101 always fights a blow", 101, 0, true},
      {"courage 101 never fights a car", 101, 1, false},
  };
  SceneObject& attacker = scene->create("Attacker");
  attacker.setPosition(inView(10, 1));
  for (const CourageCase& k : cases) {
    SCOPED_TRACE(k.name);
    for (int round = 0; round < 30; ++round) {
      // Each round takes a walker from the pool and sets its courage anew, so a mood left by an
      // earlier blow cannot decide this one.
      IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
      ia.courage = k.courage;
      ia.Damage(attacker, 1.0f, k.type);
      EXPECT_EQ(ia.Myemotion, k.fights ? IA::emotion::attack : IA::emotion::fear);
      if (k.fights) {
        EXPECT_EQ(ia.target.get(), &attacker);
      }
      // Switched off so that the ninety rounds do not leave ninety walkers standing on the same
      // spot.
      ia.object().setActive(false);
    }
  }
}

// Courage is 101 for the frightened one and 0 for the fighter, the values that would push each the
// other way. The mood already held must win. An enemy differs, since a blow can turn its fear into
// fighting.
TEST_F(Reactions, AFrightenedPedestrianNeverTurnsToFightAndAFighterKeepsFighting) {
  SceneObject& attacker = scene->create("Attacker");
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  ia.courage = 101;
  ia.Myemotion = IA::emotion::fear;
  ia.Damage(attacker, 1.0f, 0);
  EXPECT_EQ(ia.Myemotion, IA::emotion::fear);
  ia.Myemotion = IA::emotion::attack;
  ia.courage = 0;
  // A car hit with no courage would frighten a calm walker. A fighter stays in its mood and only
  // takes the attacker as its enemy.
  ia.Damage(attacker, 1.0f, 1);
  EXPECT_EQ(ia.Myemotion, IA::emotion::attack);
  EXPECT_EQ(ia.MyEnemy.get(), &attacker);
}

TEST_F(Reactions, HitReactionsAlternateAndAHitStunsPushesAndReleasesAStandingOne) {
  SceneObject& attacker = scene->create("Attacker");
  attacker.setPosition(inView(10, 2));
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  ia.courage = 0;
  std::vector<std::string> played;
  // The three hits land with no frame between them, so each reaction has to be playing as soon as
  // Damage returns. The first and third match because there are two that take turns.
  for (int i = 0; i < 3; ++i) {
    ia.Damage(attacker, 1.0f, 0);
    played.push_back(ia.ani->getCurrentState(0).name);
  }
  EXPECT_NE(played[0], played[1]);
  EXPECT_EQ(played[0], played[2]);
  for (const std::string& s : played) EXPECT_TRUE(s == "Damage1" || s == "Damage2") << s;
  EXPECT_FALSE(ia.Stopped);
  EXPECT_FALSE(ia.object().get<RigidBody>()->isKinematic);
  EXPECT_FALSE(ia.object().get<CollisionShape>()->isTrigger);
  // Stun and slide read 1 and 5 after three hits, not 3 and 15: each hit sets them afresh and does
  // not add to them.
  EXPECT_FLOAT_EQ(ia.time_damage, 1.0f);
  EXPECT_FLOAT_EQ(ia.knockBack(), 5.0f);
  // Three hits of 1 leave 4, so a fresh townsperson is expected to start with 7.
  EXPECT_FLOAT_EQ(ia.life, 4.0f);
  // A dot product above 0.99 means facing within about 8 degrees of the attacker.
  EXPECT_GT(Vec3::dot(ia.object().forward(), (attacker.position() - ia.object().position()).normalized()), 0.99f)
      << "turned toward the blow";
}

TEST_F(Reactions, AttackSwitchesOnTheHandAndLeftFootVolumesOnly) {
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  // The limbs without a volume go first, while both volumes are off, so a wrong switch would show.
  ia.Attack(activeDamage::type::leftHand);
  ia.Attack(activeDamage::type::rightFoot);
  EXPECT_FALSE(ia.objectDamageHand->activeSelf());
  EXPECT_FALSE(ia.objectDamageLeftFoot->activeSelf());
  ia.Attack(activeDamage::type::rightHand);
  EXPECT_TRUE(ia.objectDamageHand->activeSelf());
  ia.Attack(activeDamage::type::leftFoot);
  EXPECT_TRUE(ia.objectDamageLeftFoot->activeSelf());
  // Nothing here switches the hand off, so half a second of frames is enough only if the volume
  // ends its own blow.
  seconds(0.5f);
  EXPECT_FALSE(ia.objectDamageHand->activeSelf()) << "the volume times out by itself";
}

// A fighter standing off its enemy decides, after each pause, to step in, strike or back.
TEST_F(Reactions, TheFightersDecisionsHingeOnOnePointThreeMetres) {
  // The two gaps lie on either side of 1.3 m. Closer in, the fighter chooses between striking and
  // backing off; further out, stepping in is its one choice.
  struct Case {
    const char* name;
    float gap;
    double attackShare, backShare, forwardShare;  // expected, each within 0.12
  };
  const Case cases[] = {{"at 1.0 m it strikes or backs off", 1.0f, 0.76, 0.24, 0.0},
                        {"at 1.6 m it always steps in", 1.6f, 0.0, 0.0, 1.0}};
  Random::seed(25);  // a share of some fifty draws: fixed, so the run does not hang on luck
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Vec3 at = inView(10);
    SceneObject& enemy = scene->create("Enemy");
    enemy.setPosition(at + Vec3{0, 0, k.gap});
    IA& ia = townsperson(at, &enemy);
    // Mood, enemy and target are set by hand, without a blow, so no stun or slide disturbs the
    // gap.
    ia.Myemotion = IA::emotion::attack;
    ia.MyEnemy = &enemy;
    ia.target = &enemy;
    int attacks = 0, backs = 0, forwards = 0;
    bool wasA = false, wasB = false, wasF = false;
    // Stops at 80 decisions or after 150 seconds of frames, whichever comes first.
    for (int i = 0; i < 60 * 150 && attacks + backs + forwards < 80; ++i) {
      enemy.setPosition(ia.object().position() + Vec3{0, 0, k.gap});  // the gap stays as it is
      frames(1);
      ia.TimeImportance = 10;
      // A decision is counted on the frame its action begins. A strike lasting 30 frames adds one,
      // because wasA is already true on the later 29.
      attacks += ia.striking() && !wasA;
      backs += ia.steppingBack() && !wasB;
      forwards += ia.steppingForward() && !wasF;
      wasA = ia.striking(), wasB = ia.steppingBack(), wasF = ia.steppingForward();
    }
    const double n = attacks + backs + forwards;
    // Below 40 decisions the shares would mean little. At 40, a share of 0.76 already varies by
    // about 0.07 from run to run, which is why the tolerance is 0.12 and the seed is fixed.
    ASSERT_GE(n, 40);
    EXPECT_NEAR(attacks / n, k.attackShare, 0.12);
    EXPECT_NEAR(backs / n, k.backShare, 0.12);
    EXPECT_NEAR(forwards / n, k.forwardShare, 0.12);
    ia.object().setActive(false);
    scene->destroy(enemy);
  }
}

TEST_F(Reactions, AFighterWhoseEnemyDiesGoesBackToItsWaypoint) {
  SceneObject& way = point("Home", inView(12));
  IA& victim = townsperson(inView(10, 1), nullptr, 0.0f, true);
  // The victim must outlast the fight, so that the end comes only when its life is set to zero
  // below.
  victim.life = 1000.0f;  // lives through the fight until it is told to die
  IA& fighter = townsperson(inView(10), &way, 0.0f, true);
  fighter.courage = 101;
  fighter.Damage(victim.object(), 1.0f, 0);
  ASSERT_EQ(fighter.Myemotion, IA::emotion::attack);
  seconds(1.2f);  // the stun passes; it stands and fights
  // Set directly and not through Damage, so nothing but the victim's state tells of the death. The
  // fighter must then take up the waypoint it had before the fight.
  victim.life = 0.0f;
  frames(2);
  EXPECT_EQ(fighter.Myemotion, IA::emotion::walking);
  EXPECT_EQ(fighter.target.get(), &way);
}

TEST_F(Reactions, BystandersOfADeathBackAwayThenFlee) {
  IA& victim = townsperson(inView(8), nullptr, 0.0f, true);
  IA& near = townsperson(inView(8, 3), nullptr, 0.0f, false);
  IA& standing = townsperson(inView(8, -3), nullptr, 0.0f, true);
  IA& far = townsperson(inView(8, 20), nullptr, 0.0f, true);
  // This walker is not stopped, so it gets a target at its own feet to keep it about 3 m from the
  // victim.
  near.target = &scene->create("Somewhere");
  near.target->setPosition(inView(8, 3));
  victim.Damage(player->object(), 50.0f, 1);
  frames(3);  // the "Fear" emitter starts
  EXPECT_TRUE(near.atv_Alert);
  // The walker backs away from the emitter and not from the victim or the player who struck.
  EXPECT_EQ(near.MyEnemy->name, "Fear");
  EXPECT_FALSE(standing.atv_Alert) << "a standing one is released at once";
  EXPECT_EQ(standing.Myemotion, IA::emotion::fear);
  EXPECT_FALSE(standing.Stopped);
  EXPECT_FALSE(far.atv_Alert);
  EXPECT_EQ(far.Myemotion, IA::emotion::walking);
  // With the three frames above this is about 1.55 s into the alert, and the next wait brings it
  // to about 2.25 s. The backing off must end between the two, sooner than an enemy's four
  // seconds.
  seconds(1.5f);
  EXPECT_TRUE(near.atv_Alert) << "still backing off";
  seconds(0.7f);
  EXPECT_FALSE(near.atv_Alert);
  EXPECT_EQ(near.Myemotion, IA::emotion::fear);
}

// The fright of a death is a copy from the city's effect pool: each time it comes out it
// alarms the walkers near it, and after its second it is back, nothing built or left over.
TEST_F(Reactions, EachDeathsFrightComesFromThePoolAlarmsAndGoesBack) {
  EffectPool* pool = scene->findObjectOfType<EffectPool>();
  ASSERT_NE(pool, nullptr);
  IA& near = townsperson(inView(8, 3), nullptr, 0.0f, false);
  // The count of free copies is read from the pool, so the test holds whatever number the stage
  // provides.
  const int free = pool->freeCopies("Fear");
  const std::size_t objects = scene->liveObjectCount();
  for (int i = 0; i < 5; ++i) {
    // Cleared each time, so that the alert seen below comes from this copy and not from the one
    // before.
    near.atv_Alert = false;
    near.MyEnemy = nullptr;
    EffectPool::play(*scene, "Fear", inView(8), Quat::identity());
    frames(2);
    EXPECT_TRUE(near.atv_Alert) << i;
    EXPECT_EQ(pool->freeCopies("Fear"), free - 1) << i;
    EXPECT_EQ(scene->liveObjectCount(), objects) << i;
    seconds(1.1f);
    EXPECT_EQ(pool->freeCopies("Fear"), free) << i;
  }
  // More at once than there are copies: the one out longest comes again, at the new place.
  for (int i = 0; i <= free; ++i) EffectPool::play(*scene, "Fear", inView(8, static_cast<float>(i)), Quat::identity());
  // The loop above plays one more than the free copies. With 4 free, five go out at 0 to 4 m to
  // the right, and the fifth reuses the one at 0.
  EXPECT_EQ(pool->freeCopies("Fear"), 0);
  EXPECT_EQ(scene->liveObjectCount(), objects);
  int atLast = 0, atFirst = 0;
  for (SceneObject* o : scene->roots()) {
    // Copies at rest in the pool are inactive and may still hold an old position, so they are
    // passed over.
    if (o->name.find("Fear") == std::string::npos || !o->activeSelf()) continue;
    atLast += Vec3::distance(o->position(), inView(8, static_cast<float>(free))) < 0.01f;
    atFirst += Vec3::distance(o->position(), inView(8, 0.0f)) < 0.01f;
  }
  EXPECT_EQ(atLast, 1);
  EXPECT_EQ(atFirst, 0) << "the first one out moved to the last place";
  seconds(1.1f);
  EXPECT_EQ(pool->freeCopies("Fear"), free);
}

// The body lies for six seconds; the detailed mesh goes at seven while the simple one
// fades; at ten the pedestrian is back in its pool.
TEST_F(Reactions, TheFadeTimelineOfADeath) {
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  ia.TimeImportance = 10;
  ia.Damage(player->object(), 10.0f, 1);
  // Lowered by hand after the death. The first step expects full alpha again, so the simple mesh
  // must be made opaque while the body lies.
  ia.corLow.a = 0.4f;
  struct Step {
    float at;
    // The expected state of the detailed body, of the DetailGroup and of the whole pedestrian, in
    // that order.
    bool body, lod, active;
    // Bounds for the simple mesh's alpha. From 1 at seven seconds it falls by half each second,
    // giving 0.5 at 8 s and -0.25 at 9.5 s, so it may run below zero.
    float alphaLow, alphaHigh;
  };
  const Step steps[] = {{6.25f, true, true, true, 1.0f, 1.0f},
                        {8.0f, false, false, true, 0.45f, 0.55f},
                        {9.5f, false, false, true, -0.3f, 0.0f},
                        {10.2f, false, false, false, -1.0f, 0.0f}};
  float t = 0.0f;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    // Waits on the pedestrian's own death clock. The active check and the 12 second cap end the
    // loop if that clock stops or the body is put away.
    while (ia.timeDead() < s.at && ia.object().activeSelf() && t < 12.0f) {
      frames(1);
      t += kFrame;
      ia.TimeImportance = 10;
    }
    EXPECT_EQ(ia.object().activeSelf(), s.active);
    // Once it is put away its parts are no longer judged, so the last row's other values are not
    // read.
    if (!s.active) break;
    EXPECT_EQ(ia.body->activeSelf(), s.body);
    EXPECT_EQ(ia.object().get<DetailGroup>()->enabled(), s.lod);
    EXPECT_GE(ia.corLow.a, s.alphaLow);
    EXPECT_LE(ia.corLow.a, s.alphaHigh + 1e-4f);
  }
  EXPECT_LT(t, 10.6f);
}

TEST_F(Reactions, ADroppedObjectLiesForItsTimeThenComesBackHiddenToTheHand) {
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  SceneObject& thing = *ia.Objects.front();
  // The hand and the resting place are noted before the hit, to compare with once the object
  // returns.
  SceneObject* hand = thing.parent();
  const Vec3 rest = thing.localPosition();
  // Only the first object stays active, so there is one thing in the hand that can be dropped.
  for (const auto& o : ia.Objects) o->setActive(o.get() == &thing);
  ia.Damage(player->object(), 1.0f, 1);
  EXPECT_EQ(thing.parent(), nullptr);
  EXPECT_FALSE(thing.get<RigidBody>()->isKinematic);
  EXPECT_FALSE(thing.get<CollisionShape>()->isTrigger);
  AutoDeactivate& timer = *thing.get<AutoDeactivate>();
  ASSERT_TRUE(timer.enabled());
  ia.Damage(player->object(), 1.0f, 1);  // a second hit drops nothing more
  EXPECT_EQ(thing.parent(), nullptr);
  // Checked half a second before the timer's limit and half a second after it, so a return that is
  // too early or too late fails.
  seconds(timer.limt - 0.5f);
  EXPECT_TRUE(thing.activeSelf()) << "still lying in the street";
  EXPECT_LT(thing.position().y, 0.5f) << "it fell";
  seconds(1.0f);
  EXPECT_EQ(thing.parent(), hand);
  EXPECT_FALSE(thing.activeSelf());
  EXPECT_FALSE(timer.enabled());
  // Its place in the hand is compared in local space, since the pedestrian may have moved
  // meanwhile.
  EXPECT_LT(Vec3::distance(thing.localPosition(), rest), 1e-4f);
  EXPECT_TRUE(thing.get<RigidBody>()->isKinematic);
  EXPECT_TRUE(thing.get<CollisionShape>()->isTrigger);
}

// The head turns to a person close by and in front, and back ahead otherwise.
TEST_F(Reactions, TheHeadTurnsToAPersonCloseAndInFront) {
  struct Case {
    const char* name;
    // Distance in metres and angle in degrees from straight ahead. The cases change one at a time:
    // 9 to 11 m loses the look, and so does 30 to 70 degrees.
    float distance, angle;
    bool looks;
  };
  const Case cases[] = {{"9 m at 30 degrees", 9, 30, true},
                        {"11 m at 30 degrees", 11, 30, false},
                        {"9 m at 70 degrees", 9, 70, false},
                        {"4 m at -40 degrees", 4, -40, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Vec3 at = inView(9);
    IA& ia = townsperson(at, nullptr, 0.0f, true);
    SceneObject& person = scene->create("Person");
    // The walker faces yaw 0, so turning the forward offset by the angle places the person that
    // far to its side.
    person.setPosition(at + Quat::euler(0, k.angle, 0) * Vec3{0, 0, k.distance});
    ia.MyEnemy = &person;
    seconds(1.5f);
    FixOlhar& head = *ia.object().getInChildren<FixOlhar>();
    // The aim point is 1.4 m above the person's origin, so the head looks at the upper body and
    // not at the feet.
    const Vec3 toPerson = (person.position() + Vec3{0, 1.4f, 0} - head.object().position()).normalized();
    const Vec3 ahead = ia.object().forward();
    const Vec3 facing = head.object().forward();
    if (k.looks) {
      EXPECT_GT(Vec3::dot(facing, toPerson), 0.99f);
    } else {
      // Compared on the ground plane, so a nod from the animation does not matter. A result above
      // 0.97 allows about 14 degrees to either side.
      EXPECT_GT(Vec3::dot(Vec3{facing.x, 0, facing.z}.normalized(), ahead), 0.97f);
    }
    // Both links to the person are cleared before it is destroyed, so the next case does not begin
    // with an old one.
    ia.MyEnemy = nullptr;
    head.alvo = nullptr;
    ia.object().setActive(false);
    scene->destroy(person);
  }
}

TEST_F(Reactions, AFrightenedPedestriansHeadIsLeftToTheAnimation) {
  IA& ia = townsperson(inView(9), nullptr, 0.0f, true);
  SceneObject& person = scene->create("Person");
  // About 5.4 m away and 22 degrees to the side, well within what a calm walker turns its head to,
  // so fear alone makes the difference.
  person.setPosition(inView(9) + Vec3{2, 0, 5});
  ia.MyEnemy = &person;
  ia.Myemotion = IA::emotion::fear;
  seconds(1.0f);
  FixOlhar& head = *ia.object().getInChildren<FixOlhar>();
  const Vec3 toPerson = (person.position() + Vec3{0, 1.4f, 0} - head.object().position()).normalized();
  // Below 0.98 the head is more than about 11 degrees off the person, so it is not being aimed.
  EXPECT_LT(Vec3::dot(head.object().forward(), toPerson), 0.98f);
}

}  // namespace
