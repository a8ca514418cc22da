/*
 * Drives a junction from one clock. The phase methods swap lamp materials in the two group lists
 * and set `factor`, the right of way; the frame hook then copies the lists onto the light heads
 * and `factor` onto the waypoints. Glow objects follow the lamps at night and are switched off
 * together by day.
 */
#include "traffic/SystemTrafficLights.h"

#include <algorithm>

#include "core/render/MeshVisual.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "traffic/WAY_NPC.h"
#include "traffic/Waypoint.h"
#include "world/TIME.h"

namespace {
constexpr float GreenEnds = 10.0f;   // s: group 1 turns yellow
constexpr float YellowEnds = 15.0f;  // s: group 1 red, group 2 green
constexpr float Green2Ends = 25.0f;  // s: group 2 turns yellow
constexpr float Cycle = 30.0f;       // s: back to group 1 green

// Expects the entries to be set, as they are used unchecked. Comparing first avoids switching an
// object to the state it already has.
void setActive(std::vector<Ref<SceneObject>>& list, bool on) {
  for (Ref<SceneObject>& o : list)
    if (o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void SystemTrafficLights::onActivate() { all_.push_back(this); }

void SystemTrafficLights::onDeactivate() { all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end()); }

void SystemTrafficLights::showLamp(std::vector<MaterialRef>& list, Lamp lit) {
  // The list needs at least five entries, since at() throws on a shorter one; entries 0 and 1 are
  // left as they are.
  list.at(Red) = lit == Red ? On : Off;
  list.at(Yellow) = lit == Yellow ? On : Off;
  list.at(Green) = lit == Green ? On : Off;
}

void SystemTrafficLights::showGlow(std::vector<Ref<SceneObject>>& lit, std::vector<Ref<SceneObject>>& dark1,
                                   std::vector<Ref<SceneObject>>& dark2) {
  if (TIME::Day) return;
  // A glow is about to be lit, so darkenGlows has work to do again when day comes.
  glowsDark_ = false;
  setActive(lit, true);
  setActive(dark1, false);
  setActive(dark2, false);
}

void SystemTrafficLights::Green1() {
  showLamp(mat, Green);
  factor = true;
  showGlow(green1, red1, yellow1);
}

// Leaves `factor` true: group 1 keeps the right of way through its yellow and loses it in Red1.
void SystemTrafficLights::Yellow1() {
  showLamp(mat, Yellow);
  showGlow(yellow1, red1, green1);
}

void SystemTrafficLights::Red1() {
  showLamp(mat, Red);
  factor = false;
  showGlow(red1, yellow1, green1);
}

void SystemTrafficLights::Green2() {
  showLamp(mat2, Green);
  factor = false;
  showGlow(green2, red2, yellow2);
}

void SystemTrafficLights::Yellow2() {
  showLamp(mat2, Yellow);
  showGlow(yellow2, red2, green2);
}

void SystemTrafficLights::Red2() {
  showLamp(mat2, Red);
  showGlow(red2, yellow2, green2);
}

const char* SystemTrafficLights::lampShown(int group) const {
  const std::vector<MaterialRef>& list = group == 1 ? mat : mat2;
  // A list too short to have a green entry reads as red instead of being indexed past its end.
  if (list.size() <= Green) return "red";
  if (list[Green] == On) return "green";
  if (list[Yellow] == On) return "yellow";
  return "red";
}

void SystemTrafficLights::onStart() {
  findVisuals();
  Green1();
  Red2();
}

void SystemTrafficLights::onFrame() {
  time += Time::deltaTime();
  // Runs before runCycle, so the heads show a lamp change one frame later, while the waypoints get
  // theirs in the same frame.
  dressHeads();
  runCycle();
  applyBlocking();
  if (TIME::Day) darkenGlows();
}

void SystemTrafficLights::findVisuals() {
  visuals1_.clear();
  visuals2_.clear();
  for (Ref<SceneObject>& head : trafficLights1)
    if (head) visuals1_.emplace_back(head->get<MeshVisual>());
  for (Ref<SceneObject>& head : trafficLights2)
    if (head) visuals2_.emplace_back(head->get<MeshVisual>());
}

// A head already wearing its group's list is left alone: most frames change no lamp.
void SystemTrafficLights::dressHeads() {
  for (Ref<MeshVisual>& v : visuals1_)
    if (v->materials != mat) v->materials = mat;
  for (Ref<MeshVisual>& v : visuals2_)
    if (v->materials != mat2) v->materials = mat2;
}

void SystemTrafficLights::runCycle() {
  // Up to 10 s no branch applies and the state set by Green1 and Red2 stands. After that the phase
  // is set again each frame: 12 s gives Yellow1, 20 s Red1 with Green2, 27 s Yellow2.
  if (time > GreenEnds && time <= YellowEnds) {
    Yellow1();
  } else if (time > YellowEnds && time <= Green2Ends) {
    Red1();
    Green2();
  } else if (time > Green2Ends && time <= Cycle) {
    Yellow2();
  }
  if (time > Cycle) {
    Green1();
    Red2();
    // The overshoot is dropped, not carried over: 30.02 s becomes 0, so a cycle lasts slightly
    // more than 30 s.
    time = 0;
  }
}

// Only the lights write these flags, so they change only when the right of way does.
void SystemTrafficLights::applyBlocking() {
  // blockingApplied_ forces the first write, when appliedFactor_ doesn't yet reflect what the
  // waypoints hold.
  if (blockingApplied_ && appliedFactor_ == factor) return;
  blockingApplied_ = true;
  appliedFactor_ = factor;
  const bool go1 = factor;
  // Walk and lane points take opposite values for the same area number: while group 1 goes, walk
  // area 1 is open and lane area 1 is blocked.
  for (Ref<WAY_NPC>& w : trafficNPCArea1)
    if (w) w->block = !go1;
  for (Ref<WAY_NPC>& w : trafficNPCArea2)
    if (w) w->block = go1;
  for (Ref<Waypoint>& w : trafficCARArea1)
    if (w) w->block = go1;
  for (Ref<Waypoint>& w : trafficCARArea2)
    if (w) w->block = !go1;
}

void SystemTrafficLights::darkenGlows() {
  // One sweep is enough until showGlow lights something at night, so the six lists aren't walked
  // on every daytime frame.
  if (glowsDark_) return;
  glowsDark_ = true;
  for (auto* list : {&red1, &yellow1, &green1, &red2, &yellow2, &green2}) setActive(*list, false);
}
