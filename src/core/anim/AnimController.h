#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/anim/AnimControllerAsset.h"
#include "core/anim/AnimParameter.h"
#include "core/anim/AnimStateInfo.h"
#include "core/anim/ClipEvent.h"
#include "core/anim/StateHook.h"
#include "core/scene/Component.h"

// Plays a controller asset on its object: named parameters, one state machine per layer,
// state hooks and clip events. The animation service advances it once per frame; a
// disabled controller holds still. Deactivating its object rewinds it to the default
// states and parameter values, ready for the next use of a pooled object.
class AnimController : public Component {
 public:
  float speed = 1.0f;  // playback multiplier of every layer

  AnimController() = default;
  explicit AnimController(std::shared_ptr<const AnimControllerAsset> asset) { setController(std::move(asset)); }

  void setController(std::shared_ptr<const AnimControllerAsset> asset);
  const AnimControllerAsset* controller() const { return asset_.get(); }

  void setFloat(std::string_view name, float value);
  void setInteger(std::string_view name, int value);
  void setBool(std::string_view name, bool value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;
  int getInteger(std::string_view name) const;
  bool getBool(std::string_view name) const;  // also reads a trigger
  bool hasParameter(std::string_view name) const;

  // A parameter found once by name, for code that writes it every frame: -1 when there
  // is none. The id is the parameter's place in the asset, so it holds for every
  // controller playing the same asset, until the asset changes.
  int parameterId(std::string_view name) const;
  void setFloat(int id, float value);
  void setInteger(int id, int value);
  void setBool(int id, bool value);
  void setTrigger(int id);
  void resetTrigger(int id);
  float getFloat(int id) const;
  int getInteger(int id) const;
  bool getBool(int id) const;

  // Enters the state at once, with no blend, on `layer` (-1: the first layer that has
  // it); the playing state exits and the new one enters before this returns. A state
  // that is already playing starts over.
  void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  // Blends into the state over `seconds`, as a transition would.
  void crossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.0f);

  AnimStateInfo getCurrentState(int layer = 0) const;
  // The state being blended in (invalid when no transition runs).
  AnimStateInfo getNextState(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  // How far the running blend has come, 0..1 (0 when none runs).
  float transitionProgress(int layer = 0) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  float getLayerWeight(int layer) const;
  void setLayerWeight(int layer, float weight);

  // The clip event whose operation is being called, or null outside such a call.
  const ClipEvent* firingEvent() const { return firing_; }

  // Moves every layer on by dt seconds: transitions, hooks, clip events.
  void advance(float dt);
  // Back to the default states and parameter values, without calling hooks.
  void rewind();

  void onDeactivate() override;

 private:
  struct LayerRun {
    std::vector<std::vector<std::unique_ptr<StateHook>>> hooks;  // per state
    int current = -1;
    float time = 0.0f;
    bool currentFresh = true;  // nothing of the state has played yet: events at 0 are due
    int next = -1;
    float nextTime = 0.0f;
    bool nextFresh = true;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    float weight = 1.0f;
    bool entered = false;  // enter hooks of `current` have run
    long generation = 0;   // bumped whenever play or a hook changes the state
    // Where this layer's transitions start in the controller's resolved tables: the
    // any-state ones, then each state's own.
    std::size_t anyTransitions = 0, anyConditions = 0;
    std::vector<std::size_t> stateTransitions, stateConditions;
    std::vector<int> speedParameters;  // per state, -1 for none
  };
  enum class HookMoment { Enter, Update, Exit };

  AnimParameter* findParameter(std::string_view name, AnimParameter::Type type, bool writing);
  const AnimParameter* findParameter(std::string_view name, AnimParameter::Type type) const;
  AnimParameter* parameterAt(int id, AnimParameter::Type type);
  const AnimParameter* parameterAt(int id, AnimParameter::Type type) const;
  int lastParameterNamed(std::string_view name) const;
  void resolveNames();
  const AnimState* stateAt(int layer, int index) const;
  AnimStateInfo info(int layer, int index, float time) const;
  int resolveLayer(std::string_view state, int layer) const;
  float rateOf(int layer, int state) const;

  void advanceLayer(int layer, float dt);
  bool fireEvents(int layer, int index, float from, float to, bool fresh, long generation);
  bool startTransition(int layer, float from, float to, bool fresh);
  bool exitTimeReached(const AnimTransition& t, float from, float to, bool fresh) const;
  bool conditionsHold(const AnimTransition& t, const int* parameters) const;
  void consumeTriggers(const AnimTransition& t, const int* parameters);
  void beginBlend(int layer, int target, float seconds, float offset);
  void finishBlend(int layer);
  void callHooks(int layer, int index, float time, HookMoment moment);
  bool stillPlaying(int layer, long generation) const;

  std::shared_ptr<const AnimControllerAsset> asset_;
  std::vector<AnimParameter> parameters_;
  std::vector<LayerRun> layers_;
  std::vector<int> transitionTargets_;  // every transition of every layer, in the order LayerRun gives
  std::vector<int> conditionParameters_;
  const ClipEvent* firing_ = nullptr;
};
