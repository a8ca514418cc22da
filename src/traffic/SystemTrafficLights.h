#pragma once
#include <vector>

#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class MeshVisual;
class SceneObject;
class WAY_NPC;
class Waypoint;

// Runs one junction: two groups of light heads alternating on a 30-second cycle, and
// the lane and crosswalk points whose `block` it sets so that cars and walkers wait or go.
// At night it also lights the glow of each lit lamp; by day every glow is off.
class SystemTrafficLights : public Component {
 public:
  bool factor = false;  // group 1 has the right of way (green or yellow)
  bool debug = false;   // draw the junction in the editor
  float time = 0.0f;    // s into the cycle, 0..30
  MaterialRef On;       // a lit lamp
  MaterialRef Off;      // a dark lamp
  std::vector<MaterialRef> mat;   // group 1's heads: entries 2, 3, 4 are red, yellow, green
  std::vector<MaterialRef> mat2;  // the same for group 2
  std::vector<Ref<SceneObject>> trafficLights1, trafficLights2;
  std::vector<Ref<WAY_NPC>> trafficNPCArea1;   // walk points free while group 1 goes
  std::vector<Ref<WAY_NPC>> trafficNPCArea2;   // walk points blocked while group 1 goes
  std::vector<Ref<Waypoint>> trafficCARArea1;  // lane points blocked while group 1 goes
  std::vector<Ref<Waypoint>> trafficCARArea2;  // lane points free while group 1 goes
  std::vector<Ref<SceneObject>> red1, yellow1, green1, red2, yellow2, green2;  // night glows

  void Green1();
  void Yellow1();
  void Red1();
  void Green2();
  void Yellow2();
  void Red2();

  // What group 1 or 2 shows now, read from its material list: "green", "yellow" or "red".
  const char* lampShown(int group) const;
  // The junctions of the running scene, in creation order.
  static const std::vector<SystemTrafficLights*>& all() { return all_; }

  void onActivate() override;
  void onDeactivate() override;
  void onStart() override;
  void onFrame() override;

 private:
  enum Lamp { Red = 2, Yellow = 3, Green = 4 };
  void showLamp(std::vector<MaterialRef>& list, Lamp lit);
  void showGlow(std::vector<Ref<SceneObject>>& lit, std::vector<Ref<SceneObject>>& dark1,
                std::vector<Ref<SceneObject>>& dark2);
  void findVisuals();
  void dressHeads();
  void runCycle();
  void applyBlocking();
  void darkenGlows();

  std::vector<Ref<MeshVisual>> visuals1_, visuals2_;  // the heads' renderers, found at start
  bool blockingApplied_ = false, appliedFactor_ = false;
  bool glowsDark_ = false;  // every glow is known to be off: nothing to darken by day
  static inline std::vector<SystemTrafficLights*> all_;
};
