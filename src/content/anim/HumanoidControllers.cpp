/*
 * Builds the state machines as data: parameters first, then states, then the transitions that read
 * the parameters. player(), pedestrian() and enemy() get their hit reactions and car states from
 * shared helpers, called after the standing state exists. States and parameters are tied together
 * by plain strings, so a renamed one must be changed at each use. Transitions may name a state
 * that is added further down.
 */
#include "content/anim/HumanoidControllers.h"

namespace {

using Mode = AnimCondition::Mode;

// Getting in, sitting and getting out, shared by the player and pedestrians.
void addCarStates(AnimLayer& l, const char* standing) {
  // No transition built here leads to this state, so it has to be started by name. It then runs on
  // into "Driving" by itself.
  l.state("enteringCar", 2.0f).to("Driving").afterExitTime(1.0f).blend(0.2f);
  AnimState& seated = l.state("Driving", 1.0f, true);
  // Clearing the parameter is what starts getting out. It must therefore be set by the time
  // "enteringCar" ends, or the figure would go straight on to "exitingCar".
  seated.to("exitingCar").when("Driving", Mode::IfNot).blend(0.15f);
  l.state("exitingCar", 1.65f).to(standing).afterExitTime(1.0f).blend(0.2f);
  // Skips the getting-in state. The standing state must already be in the layer, since the result
  // of find() is used unchecked.
  l.find(standing)->to("Driving").when("Driving", Mode::If).blend(0.25f);  // seated by a pool or a spawner
}

void addHitReactions(AnimLayer& l, const char* back) {
  // Nothing built here leads into these either; they are started by name and return to `back` when
  // they end.
  for (const char* s : {"Damage1", "Damage2"}) l.state(s, 0.6f).to(back).afterExitTime(1.0f).blend(0.15f);
}

// One attack of the chain: it opens the click window, strikes with a limb, ends the
// strike and decides whether the chain goes on. Limbs: 1 right hand, 2 right foot,
// 3 left hand.
void addAttack(AnimLayer& l, int n, int limb, float length) {
  // `n` is the place in the chain, and `limb` travels with the damage event as its argument.
  const std::string name = "Attack" + std::to_string(n);
  AnimState& s = l.state(name, length);
  // The fist or foot volume is on before the limb reaches out, so the blow lands on
  // whoever the limb would otherwise shove aside.
  s.event(0.2f, "autorizarClick").event(0.15f, "ActivateDamage", limb).event(0.55f, "DisableDamage");
  // Comes after the damage is off at 0.55 and before the 0.9 exit below, so the chain is decided
  // while the attack is still playing.
  s.event(0.75f, "verificarCOMBO");
  // Attack1 goes on to Attack2 once "combo" is 2. The fourth has no successor and leaves only by
  // the line below.
  if (n < 4) s.to("Attack" + std::to_string(n + 1)).when("combo", Mode::Equals, static_cast<float>(n + 1)).blend(0.1f);
  // While "combo" still equals `n`, neither transition applies and the state holds, so something
  // has to raise or clear it.
  s.to("Idle").when("combo", Mode::Equals, 0.0f).afterExitTime(0.9f).blend(0.2f);
}

}  // namespace

std::shared_ptr<AnimControllerAsset> HumanoidControllers::player() {
  auto a = std::make_shared<AnimControllerAsset>();
  a->name = "Player";
  a->addBool("Driving").addBool("Slow").addBool("Press").addBool("Hold").addFloat("inputRot").addFloat("inputRot2");
  a->addBool("MoveUp").addInt("combo").addFloat("AxisHorizontal").addFloat("AtvAttack").addFloat("Velocity");
  // "stuck" acts as standing on something: false starts a fall and true ends one. It starts as
  // true so that a new figure doesn't drop into "Fall" at once.
  a->addBool("stuck", true).addBool("DamageJump").addBool("jump").addFloat("EnterType");
  AnimLayer& l = a->layer("Base");
  l.defaultState = "Idle";

  AnimState& idle = l.state("Idle", 1.0f, true);  // stands, walks, runs and sprints by "Velocity"
  idle.to("Jump").when("jump", Mode::If).blend(0.1f);
  // Hanging also means no ground underfoot, so "Hold" has to be off as well.
  idle.to("Fall").when("stuck", Mode::IfNot).when("Hold", Mode::IfNot).blend(0.2f);
  idle.to("Attack1").when("combo", Mode::Equals, 1.0f).blend(0.1f);

  l.state("Jump", 0.9f).to("Fall").afterExitTime(1.0f).blend(0.2f);
  l.state("StartJump_Speed", 0.8f).to("Fall").afterExitTime(1.0f).blend(0.2f);
  // Both jumps share these exits, added by find() once the states exist. "StartJump_Speed" has no
  // transition into it here, so it is started by name.
  for (const char* s : {"Jump", "StartJump_Speed"}) {
    l.find(s)->to("StartHold").when("Hold", Mode::If).blend(0.05f);
    // At take-off "stuck" may still be true. Waiting for "jump" to clear and for 0.6 of exit time
    // keeps the jump from ending before it has begun.
    l.find(s)->to("Idle").when("stuck", Mode::If).when("jump", Mode::IfNot).afterExitTime(0.6f).blend(0.15f);
  }
  AnimState& fall = l.state("Fall", 1.0f, true);
  fall.to("StartHold").when("Hold", Mode::If).blend(0.05f);
  // On a hard landing the condition of the next line holds too, so the stricter transition is
  // listed first.
  fall.to("HardLanding").when("stuck", Mode::If).when("DamageJump", Mode::If).blend(0.05f);
  fall.to("Idle").when("stuck", Mode::If).blend(0.15f);
  l.state("HardLanding", 0.7f).to("Idle").afterExitTime(1.0f).blend(0.2f);

  l.state("StartHold", 0.4f).to("Hold").afterExitTime(1.0f).blend(0.1f);
  AnimState& hold = l.state("Hold", 2.0f, true);
  hold.to("MoveUp").when("MoveUp", Mode::If).blend(0.1f);
  // Two transitions because either direction will do. The way back from "Shimmy" needs both bounds
  // at once, so a value of 0.05 rests in "Hold" and 0.5 or -0.5 moves.
  hold.to("Shimmy").when("AxisHorizontal", Mode::Greater, 0.1f).blend(0.15f);
  hold.to("Shimmy").when("AxisHorizontal", Mode::Less, -0.1f).blend(0.15f);
  hold.to("Fall").when("Hold", Mode::IfNot).blend(0.1f);
  AnimState& shimmy = l.state("Shimmy", 1.0f, true);
  shimmy.to("MoveUp").when("MoveUp", Mode::If).blend(0.1f);
  shimmy.to("Fall").when("Hold", Mode::IfNot).blend(0.1f);
  shimmy.to("Hold").when("AxisHorizontal", Mode::Less, 0.1f).when("AxisHorizontal", Mode::Greater, -0.1f).blend(0.15f);
  // The only transition in these controllers with no blend: the pose cuts straight to "Idle".
  l.state("MoveUp", 1.6f).to("Idle").afterExitTime(1.0f).blend(0.0f);

  // The chain strikes with the right hand, left hand, right foot and right hand again.
  addAttack(l, 1, 1, 0.6f);
  addAttack(l, 2, 3, 0.6f);
  addAttack(l, 3, 2, 0.75f);
  addAttack(l, 4, 1, 0.8f);
  addHitReactions(l, "Idle");
  addCarStates(l, "Idle");
  return a;
}

std::shared_ptr<AnimControllerAsset> HumanoidControllers::pedestrian() {
  auto a = std::make_shared<AnimControllerAsset>();
  a->name = "Pedestrian";
  a->addBool("Driving").addBool("Stopped").addFloat("Run").addFloat("Atk").addBool("Alert").addFloat("MyVelocity");
  a->addFloat("TypeNPC").addFloat("combat_forward").addBool("atv_attack").addInt("ale_attack").addFloat("EnterType");
  AnimLayer& l = a->layer("Base");
  l.defaultState = "Locomotion";
  AnimState& move = l.state("Locomotion", 1.0f, true);  // walks, or flees with "Run" and no "Atk"
  // Enters below 0.3 but leaves above 0.5 further down, so a speed wavering around 0.4 doesn't
  // flip between the two states.
  move.to("Combat").when("Atk", Mode::Greater, 0.5f).when("MyVelocity", Mode::Less, 0.3f).blend(0.25f);
  AnimState& combat = l.state("Combat", 1.0f, true);
  // "ale_attack" picks the blow, 1 for the punch and 2 for the kick; with another value the figure
  // stays in its stance. Both blows return to "Combat", where an "atv_attack" still set starts the
  // next.
  combat.to("Punch").when("atv_attack", Mode::If).when("ale_attack", Mode::Equals, 1.0f).blend(0.1f);
  combat.to("Kick").when("atv_attack", Mode::If).when("ale_attack", Mode::Equals, 2.0f).blend(0.1f);
  combat.to("Locomotion").when("Atk", Mode::Less, 0.5f).blend(0.25f);
  combat.to("Locomotion").when("MyVelocity", Mode::Greater, 0.5f).blend(0.25f);  // chasing
  l.state("Punch", 0.8f).to("Combat").afterExitTime(1.0f).blend(0.15f);
  l.state("Kick", 0.9f).to("Combat").afterExitTime(1.0f).blend(0.15f);
  addHitReactions(l, "Locomotion");
  addCarStates(l, "Locomotion");
  return a;
}

std::shared_ptr<AnimControllerAsset> HumanoidControllers::enemy() {
  auto a = std::make_shared<AnimControllerAsset>();
  a->name = "Enemy";
  a->addBool("walking").addBool("Driving").addFloat("Run").addFloat("Atk").addBool("Alert").addBool("break");
  a->addFloat("combat_forward").addBool("atv_attack").addInt("ale_attack").addFloat("EnterType");
  AnimLayer& l = a->layer("Base");
  l.defaultState = "Locomotion";
  AnimState& move = l.state("Locomotion", 1.0f, true);
  // Works like the pedestrian's, but a bool tells whether it moves, so there is no speed band.
  move.to("Combat").when("Atk", Mode::Greater, 0.5f).when("walking", Mode::IfNot).blend(0.25f);
  AnimState& combat = l.state("Combat", 1.0f, true);
  combat.to("Punch").when("atv_attack", Mode::If).when("ale_attack", Mode::Equals, 1.0f).blend(0.1f);
  combat.to("Kick").when("atv_attack", Mode::If).when("ale_attack", Mode::Equals, 2.0f).blend(0.1f);
  combat.to("Locomotion").when("Atk", Mode::Less, 0.5f).blend(0.25f);
  combat.to("Locomotion").when("walking", Mode::If).blend(0.25f);  // chasing
  l.state("Punch", 0.8f).to("Combat").afterExitTime(1.0f).blend(0.15f);
  l.state("Kick", 0.9f).to("Combat").afterExitTime(1.0f).blend(0.15f);
  addHitReactions(l, "Locomotion");
  addCarStates(l, "Locomotion");
  return a;
}

std::shared_ptr<AnimControllerAsset> HumanoidControllers::lowDetailWalker() {
  auto a = std::make_shared<AnimControllerAsset>();
  a->name = "LowDetailWalker";
  a->addFloat("speed").addBool("Stopped").addFloat("type");
  // With a single state there is nothing to switch between; the parameters are declared for
  // whoever sets and reads them.
  a->layer("Base").state("Locomotion", 1.0f, true);
  return a;
}

std::shared_ptr<AnimControllerAsset> HumanoidControllers::lowDetailDriver() {
  auto a = std::make_shared<AnimControllerAsset>();
  a->name = "LowDetailDriver";
  AnimLayer& l = a->layer("Base");
  // Named outright because "Idle" is added first. No transition joins the two, so a change between
  // them has to be made by name.
  l.defaultState = "driving";
  l.state("Idle", 1.0f, true);
  l.state("driving", 1.0f, true);
  return a;
}
