// The player's combo, the hit volumes, the blood overlay and the trailing bar.
#include <algorithm>
#include <string>
#include <vector>

#include "core/anim/AnimController.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/ui/UiImage.h"
#include "pedestrian_fixture.h"
#include "pedestrians/NpcCombat.h"
#include "player/ForceDamage.h"
#include "player/GetCombo.h"
#include "player/ObjectDamage.h"
#include "player/PlayerBreak.h"
#include "player/SystemBlood.h"
#include "player/sleepBar.h"

namespace {

using Combat = PedestrianFixture;

// Taps the attack key at the given moments (seconds from now) and lists the attack
// states played, in order, until `until` seconds.
std::vector<std::string> attacksPlayed(PedestrianFixture& f, std::vector<float> taps, float until) {
  std::vector<std::string> seen;
  float t = 0.0f;
  std::size_t next = 0;
  while (t < until) {
    // At most one tap a frame, on the first frame at or after its time, so taps closer together
    // than a frame are spread over the frames that follow.
    if (next < taps.size() && t >= taps[next]) {
      f.player->OK_attack();
      ++next;
    }
    f.frames(1);
    t += PedestrianFixture::kFrame;
    const std::string state = f.player->ani->getCurrentState(0).name;
    // A state lasts many frames, so a name goes in only when it differs from the last one listed.
    // The same attack started again straight away would therefore not show as a second entry.
    if (state.rfind("Attack", 0) == 0 && (seen.empty() || seen.back() != state)) seen.push_back(state);
  }
  return seen;
}

// Taps every 50 ms from `from` to `to`.
std::vector<float> tapping(float from, float to) {
  std::vector<float> t;
  // The end is left out: 0 to 2.2 gives about 44 taps.
  for (float s = from; s < to; s += 0.05f) t.push_back(s);
  return t;
}

TEST_F(Combat, TheComboPlaysOneAttackPerCountedTapUpToFour) {
  struct Case {
    const char* name;
    std::vector<float> taps;
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {"a single tap plays the first attack and ends", {0.0f}, {"Attack1"}},
      {"two taps before the window opens count as one", {0.0f, 0.05f}, {"Attack1"}},
      {"a tap in the first window goes on to the second", {0.0f, 0.2f}, {"Attack1", "Attack2"}},
      {"tapping all along plays the four and stops after the fourth", tapping(0.0f, 2.2f),
       {"Attack1", "Attack2", "Attack3", "Attack4"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // 3.2 s leaves room for all four attacks and the end of the chain, with the last tap falling
    // before 2.2 s.
    EXPECT_EQ(attacksPlayed(*this, k.taps, 3.2f), k.played);
    EXPECT_EQ(player->combat.combo, 0);
    EXPECT_EQ(player->combat.clicks, 0);
    EXPECT_TRUE(player->combat.podeDARclick);
    // The cases share one player; the rest keeps the end of one chain from running into the first
    // tap of the next.
    seconds(1.5f);
  }
}

TEST_F(Combat, VerificarComboDecidesByTheAttackPlayingAndTheTapsCounted) {
  struct Case {
    const char* state;
    int clicks, combo;
    int expectCombo, expectClicks;
  };
  // The chain goes on when more taps were counted than the number of the attack playing. In
  // "Attack2" with 3 taps combo and clicks both become 3; with 2 taps both drop to 0. The fourth
  // attack has no follower, and "Idle" leaves both numbers as they were.
  const Case cases[] = {
      {"Attack1", 1, 1, 0, 0}, {"Attack1", 2, 1, 2, 2}, {"Attack2", 2, 2, 0, 0}, {"Attack2", 3, 2, 3, 3},
      {"Attack3", 3, 3, 0, 0}, {"Attack3", 4, 3, 4, 4}, {"Attack4", 4, 4, 0, 0}, {"Idle", 2, 1, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.state) + " with " + std::to_string(k.clicks) + " taps");
    player->ani->play(k.state);
    // The frame lets the state take hold, and it comes before the fields are set so that the
    // player's own update cannot change them ahead of the direct call.
    frames(1);
    player->combat.clicks = k.clicks;
    player->combat.combo = k.combo;
    player->combat.podeDARclick = false;
    player->combat.atvCombo = true;
    player->combat.verificarCOMBO();
    EXPECT_EQ(player->combat.combo, k.expectCombo);
    EXPECT_EQ(player->combat.clicks, k.expectClicks);
    EXPECT_FALSE(player->combat.atvCombo);
    // Each attack state opens the click window again, whether the chain went on or ended; outside
    // an attack it stays shut.
    EXPECT_EQ(player->combat.podeDARclick, std::string(k.state) != "Idle");
  }
}

TEST_F(Combat, AChainWhoseWindowNeverReopensIsDroppedAfterOnePointThreeSeconds) {
  player->ani->setEnabled(false);  // no clip events: the window stays shut
  player->OK_attack();
  EXPECT_EQ(player->combat.combo, 1);
  // 1.2 s and then 1.4 s in all bracket the limit of 1.3 s from both sides.
  seconds(1.2f);
  EXPECT_EQ(player->combat.combo, 1);
  seconds(0.2f);
  EXPECT_EQ(player->combat.combo, 0);
  EXPECT_TRUE(player->combat.podeDARclick && player->combat.atvCombo);
  // 4.4 s after the tap in all, past the four seconds.
  seconds(3.0f);
  EXPECT_FALSE(player->combat.AtvAttack) << "fighting mode ends four seconds after the last tap";
}

// The lunge of an attack state starts from the designer's force on every visit and
// dies away; a negative designer force acts as none.
TEST_F(Combat, AttackHooksLungeFromTheDesignersForceAndHoldTheStick) {
  struct Case {
    const char* name;
    float force;
    bool moves;
  };
  const Case cases[] = {{"a forward lunge", 3.0f, true}, {"a negative force is none", -2.0f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The hook is made and called by hand, so the lunge comes from it alone and not from an attack
    // the animator is playing.
    ForceDamage hook;
    hook.force = k.force;
    AnimController& ani = *player->ani;
    const AnimStateInfo state = ani.getCurrentState(0);
    // The first visit wears the force down; the second shows that entering brings back the
    // designer's value and not what was left.
    for (int visit = 0; visit < 2; ++visit) {
      hook.onStateEnter(player->object(), ani, state);
      EXPECT_FLOAT_EQ(hook.force, std::max(k.force, 0.0f)) << "visit " << visit;
      const Vec3 before = player->object().position();
      for (int i = 0; i < 30; ++i) {
        hook.onStateUpdate(player->object(), ani, state);
        frames(1);
      }
      // Projected on the facing direction, so sideways or vertical movement does not count as a
      // lunge.
      const float ahead = Vec3::dot(player->object().position() - before, player->object().forward());
      EXPECT_EQ(ahead > 0.2f, k.moves) << ahead;
      // The small margin is for the negative case, where the force is 0 and a plain "less than
      // half of 0" could not hold.
      EXPECT_LT(hook.force, std::max(k.force, 0.0f) * 0.5f + 1e-6f) << "the push dies away";
    }
  }
  PlayerBreak hold;
  hold.time = 0.7f;
  hold.onStateEnter(player->object(), *player->ani, player->ani->getCurrentState(0));
  EXPECT_FLOAT_EQ(player->delay, 0.7f);
  EXPECT_FLOAT_EQ(player->delay_giro, 0.7f);
  GetCombo combo;
  // Cleared first, so that the true found at the end can be put down to leaving the state.
  player->combat.atvCombo = false;
  combo.onStateEnter(player->object(), *player->ani, player->ani->getCurrentState(0));
  EXPECT_FLOAT_EQ(player->delay, combo.delay);
  combo.onStateExit(player->object(), *player->ani, player->ani->getCurrentState(0));
  EXPECT_TRUE(player->combat.atvCombo) << "taps count again once the attack is left";
}

TEST_F(Combat, ActivateDamagePicksTheLimbAndDisableDamageSwitchesAllOff) {
  struct Case {
    int value;
    Ref<SceneObject> Player::*volume;
  };
  const Case cases[] = {{1, &Player::objectDamageRightHand}, {2, &Player::objectDamageRightFoot},
                        {3, &Player::objectDamageLefttHand}, {0, nullptr}, {4, nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    player->combat.ActivateDamage(k.value);
    // For 0 and 4 the expected volume is null, which equals none of the three, so all must be off.
    for (auto v : {&Player::objectDamageRightHand, &Player::objectDamageRightFoot, &Player::objectDamageLefttHand})
      EXPECT_EQ((player->*v)->activeSelf(), v == k.volume);
    // Also checked by the next round: a limb left on from this one would show up there as a second
    // active volume.
    player->DisableDamage();
  }
}

// Each case puts a victim in reach of the player's right fist and opens it once.
TEST_F(Combat, AHitVolumeHurtsOncePerActivationNeverItsOwnerNorADrivingPlayer) {
  ObjectDamage& fist = *player->objectDamageRightHand->get<ObjectDamage>();
  ASSERT_EQ(fist.Me.get(), &player->object());
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  ia.courage = 0;
  CollisionShape& body = *ia.object().get<CollisionShape>();
  player->objectDamageRightHand->setActive(true);
  // Contacts are handed to the volume directly, so nobody has to stand within reach of the fist.
  fist.onTriggerEnter(body);
  fist.onTriggerEnter(body);
  EXPECT_FLOAT_EQ(ia.life, 7.0f - fist.Damage) << "one hit per activation";
  EXPECT_EQ(player->combat.attacks(), 1);
  player->objectDamageRightHand->setActive(false);
  player->objectDamageRightHand->setActive(true);
  fist.onTriggerEnter(body);
  EXPECT_FLOAT_EQ(ia.life, 7.0f - 2 * fist.Damage) << "a new activation hits again";

  // A fresh activation is needed here: the last one has spent its hit, and an unhurt owner would
  // then prove nothing.
  player->objectDamageRightHand->setActive(false);
  player->objectDamageRightHand->setActive(true);
  const float life = player->life, protection = player->protection;
  fist.onTriggerEnter(*Player::CC);
  EXPECT_EQ(player->life, life);
  EXPECT_EQ(player->protection, protection) << "never its owner";

  ObjectDamage& kick = *ia.objectDamageLeftFoot->get<ObjectDamage>();
  ia.objectDamageLeftFoot->setActive(true);
  player->driving = true;
  kick.onTriggerEnter(*Player::CC);
  EXPECT_EQ(player->protection, protection) << "never a player in a car";
  player->driving = false;
  // Opened anew, so the next contact counts whatever the one in the car did to this activation.
  ia.objectDamageLeftFoot->setActive(false);
  ia.objectDamageLeftFoot->setActive(true);
  kick.onTriggerEnter(*Player::CC);
  // The blow comes off the protection first.
  EXPECT_EQ(player->protection, protection - kick.Damage);
  // The two are the fist's hits on the pedestrian; the refused contacts added nothing.
  EXPECT_EQ(player->combat.attacks(), 2) << "the pedestrian's blows are not the player's";
}

TEST_F(Combat, AVolumeWithoutAutoDesHitsEveryEntryAndStaysOn) {
  ObjectDamage& fist = *player->objectDamageRightHand->get<ObjectDamage>();
  fist.autoDes = false;
  IA& ia = townsperson(inView(10), nullptr, 0.0f, true);
  // Well above the usual 7, to leave room for three hits.
  ia.life = 100;
  player->objectDamageRightHand->setActive(true);
  for (int i = 0; i < 3; ++i) fist.onTriggerEnter(*ia.object().get<CollisionShape>());
  EXPECT_FLOAT_EQ(ia.life, 100.0f - 3 * fist.Damage);
  seconds(2.0f);
  EXPECT_TRUE(player->objectDamageRightHand->activeSelf());
}

// A standing pedestrian's capsule is a volume itself; a walking one's is solid.
TEST_F(Combat, APunchThrownAtAPedestrianLandsThroughThePhysics) {
  for (bool standing : {true, false}) {
    SCOPED_TRACE(standing ? "standing" : "walking");
    IA& ia = townsperson(player->object().position() + player->object().forward() * 0.9f, nullptr, 180.0f, standing);
    ia.courage = 0;
    // The count carries over from the standing case to the walking one, so each is measured from
    // its own start.
    const int before = player->combat.attacks();
    // Gives the physics the new capsule before the punch is thrown.
    frames(2);
    player->OK_attack();
    seconds(0.8f);
    EXPECT_LT(ia.life, 7.0f);
    EXPECT_EQ(player->combat.attacks(), before + 1);
    EXPECT_EQ(ia.Myemotion, IA::emotion::fear);
    // Taken out of the way, because the next victim is placed by the same rule in front of the
    // player. The second that follows lets the attack run out.
    ia.object().setActive(false);
    seconds(1.0f);
  }
}

TEST_F(Combat, TheBloodOverlayFlashesAndFadesOverTwoSecondsAndTheTrailFollowsTheBar) {
  SystemBlood& blood = *camera().get<SystemBlood>();
  blood.Ok();
  frames(2);
  EXPECT_NEAR(blood.img->color.a, 1.0f, 0.02f);
  seconds(1.0f);
  // The fade is linear over two seconds, so one second in half is left. The tolerance covers the
  // two frames already run.
  EXPECT_NEAR(blood.img->color.a, 0.5f, 0.03f);
  blood.Ok();
  frames(2);
  EXPECT_NEAR(blood.img->color.a, 1.0f, 0.02f) << "a second flash starts again from full";
  seconds(2.2f);
  EXPECT_FLOAT_EQ(blood.img->color.a, 0.0f);

  player->Damage(player->object(), 60.0f);  // through the protection
  // The first blow uses up the protection, and this one reaches the life that the bar shows.
  player->Damage(player->object(), 50.0f);
  frames(2);
  sleepBar* trail = nullptr;
  for (sleepBar* s : scene->findObjectsOfType<sleepBar>()) trail = s;
  ASSERT_NE(trail, nullptr);
  EXPECT_GT(trail->red->fillAmount, trail->bar->fillAmount + 0.3f) << "the trail lags behind the hit";
  // Time for the trail to come down to the bar.
  seconds(4.0f);
  EXPECT_NEAR(trail->red->fillAmount, trail->bar->fillAmount, 0.02f);
}

}  // namespace

namespace {

// A fighter that keeps stepping in without reaching its foe (someone stands between)
// gives up standing there and goes round; a step that brings it within reach, or a hit,
// starts it counting afresh.
TEST(NpcCombatMoves, SteppingInThatNeverReachesTheFoeStallsTheFighter) {
  NpcCombat fight;
  auto nextMove = [&](float distance) {
    // These fields are set by hand so that each call is ready to choose a move and chooses the
    // step forward.
    fight.time_combat = 10.0f;  // the pause is over
    fight.ale_combat = 0.0f;
    fight.atv_forwardCombat = fight.atv_backCombat = false;
    return fight.decide(distance, 0.0f, 0.02f);
  };
  // Checked before each step, so it is the last step of the limit that stalls the fighter and none
  // before it.
  for (int i = 0; i < NpcCombat::StepsBeforeGoingRound; ++i) {
    EXPECT_FALSE(fight.stalled()) << i;
    EXPECT_FALSE(nextMove(1.7f));
    EXPECT_TRUE(fight.atv_forwardCombat);
  }
  EXPECT_TRUE(fight.stalled());
  // 1.0 is within reach, whereas the 1.7 above and the 1.8 below are not.
  nextMove(1.0f);
  EXPECT_FALSE(fight.stalled()) << "within reach again";
  // The count has begun again from zero, so it takes the full number of steps to stall once more
  // before the reset.
  for (int i = 0; i < NpcCombat::StepsBeforeGoingRound; ++i) nextMove(1.8f);
  fight.reset();
  EXPECT_FALSE(fight.stalled()) << "a hit starts afresh";
}

}  // namespace
