/*
 * Runs an animation state machine with one or more layers over a shared set of parameters.
 * setController copies the asset's parameters, creates the hooks and turns names into indices; the
 * setters then change parameters, and advance moves each layer's time, fires clip events, takes
 * transitions and calls hooks. A layer has a current state and, during a blend, a next one. Events
 * and hooks run game code that may call play or destroy the controller, so after such calls the
 * code checks destroyed() and the layer's generation before going on. Times are in clip lengths:
 * 1.5 is halfway through the second pass.
 */
#include "core/anim/AnimController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace {

// Content mistakes are told once each, on stderr, so a designer can fix them; the game
// goes on as if the call had not been made.
void warnOnce(const std::string& key, const std::string& message) {
  // Shared by all controllers in the process, so many objects with the same asset produce one
  // message per key.
  static std::set<std::string> told;
  if (told.insert(key).second) std::fprintf(stderr, "animation: %s\n", message.c_str());
}

const char* kindName(AnimParameter::Type t) {
  switch (t) {
    case AnimParameter::Type::Float: return "float";
    case AnimParameter::Type::Int: return "int";
    case AnimParameter::Type::Bool: return "bool";
    case AnimParameter::Type::Trigger: return "trigger";
  }
  return "?";
}

bool kindFits(AnimParameter::Type have, AnimParameter::Type want) {
  // A trigger may be used as a bool, but a bool may not be used as a trigger: setTrigger on a bool
  // parameter warns and changes nothing.
  return have == want || (want == AnimParameter::Type::Bool && have == AnimParameter::Type::Trigger);
}

// Whether a point p + k (k = 0, 1, 2, ... when it recurs, else only k = 0) lies in (lo, hi].
bool crossed(float p, float lo, float hi, bool recurs) {
  // The interval is open below and closed above, so a point on the border of two successive
  // advances counts in just one of them.
  if (!recurs) return lo < p && p <= hi;
  // k is the last repetition not beyond hi. For p 0.25 and (2.1, 2.3], k is 2 and 2.25 lies
  // inside. Only that repetition is tested, so an interval spanning several cycles still gives one
  // yes.
  float k = std::floor(hi - p);
  return k >= 0.0f && p + k > lo;
}

constexpr float kFreshStart = 1e-6f;  // lets a point at time 0 count on a state's first advance

}  // namespace

// Replaces the asset and starts all layers afresh, with new hook objects. Parameter ids from
// parameterId are positions in the list, so they must be looked up again afterwards.
void AnimController::setController(std::shared_ptr<const AnimControllerAsset> asset) {
  std::vector<AnimParameter> before = std::move(parameters_);
  parameters_.clear();
  layers_.clear();
  asset_ = std::move(asset);
  // Without an asset the values are put back, so they can still be adopted by a later one.
  if (!asset_) {
    parameters_ = std::move(before);
    return;
  }
  for (const std::string& p : asset_->problems()) warnOnce(p, p);
  parameters_ = asset_->parameters;
  // Values written before the asset came stay, where the asset agrees on their kind.
  for (const AnimParameter& b : before)
    for (AnimParameter& p : parameters_)
      if (p.name == b.name && p.type == b.type) p = b;
  // The list was cleared above, so each layer run starts from its default members.
  layers_.resize(asset_->layers.size());
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const AnimLayer& layer = asset_->layers[l];
    LayerRun& run = layers_[l];
    // One list per state, in the asset's state order, so a state index also finds its hooks. A
    // factory that returns nothing adds no hook.
    run.hooks.resize(layer.states.size());
    for (std::size_t s = 0; s < layer.states.size(); ++s)
      for (const auto& make : layer.states[s].hooks)
        if (auto h = make()) run.hooks[s].push_back(std::move(h));
    run.current = layer.defaultIndex();
    run.weight = layer.weight;
  }
  // Has to come last: it reads the final parameter order and fills the layer runs made above.
  resolveNames();
}

// The last parameter of that name, as conditions have always read it; -1 for none.
int AnimController::lastParameterNamed(std::string_view name) const {
  // The index is unsigned, so the test comes before the decrement and the loop ends cleanly at 0
  // or on an empty list.
  for (std::size_t i = parameters_.size(); i-- > 0;)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Transition targets, condition and speed parameters by index, so advancing compares
// no names. parameters_ follows the asset's order whenever there is an asset.
void AnimController::resolveNames() {
  // All layers share two flat lists, and each run stores where its stretches begin. If layer 0 has
  // one any-state transition with two conditions, and state 0 has two transitions with one
  // condition in total, state 0 starts at 1 and 2, and state 1 at 3 and 3.
  transitionTargets_.clear();
  conditionParameters_.clear();
  auto add = [&](const AnimLayer& layer, const AnimTransition& t) {
    // An unknown target is stored as a negative index rather than left out, so positions stay in
    // step with the asset's transitions; startTransition skips it.
    transitionTargets_.push_back(layer.indexOf(t.to));
    for (const AnimCondition& c : t.conditions) conditionParameters_.push_back(lastParameterNamed(c.parameter));
  };
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const AnimLayer& layer = asset_->layers[l];
    LayerRun& run = layers_[l];
    // The start offsets are taken before the transitions are added. startTransition walks the
    // lists in this same order, so the two must change together.
    run.anyTransitions = transitionTargets_.size();
    run.anyConditions = conditionParameters_.size();
    for (const AnimTransition& t : layer.anyStateTransitions) add(layer, t);
    run.stateTransitions.assign(layer.states.size(), 0);
    run.stateConditions.assign(layer.states.size(), 0);
    run.speedParameters.assign(layer.states.size(), -1);
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      const AnimState& state = layer.states[s];
      run.stateTransitions[s] = transitionTargets_.size();
      run.stateConditions[s] = conditionParameters_.size();
      for (const AnimTransition& t : state.transitions) add(layer, t);
      int speedBy = state.speedParameter.empty() ? -1 : lastParameterNamed(state.speedParameter);
      // A speed parameter that is missing or not a float leaves -1, and the state then plays at
      // its own speed.
      if (speedBy >= 0 && parameters_[static_cast<std::size_t>(speedBy)].type == AnimParameter::Type::Float)
        run.speedParameters[s] = speedBy;
    }
  }
}

// Finds the parameter for the name-based getters and setters. Null means the call has no effect or
// reads as zero. The pointer goes into parameters_, so it must not be kept while parameters may be
// added.
AnimParameter* AnimController::findParameter(std::string_view name, AnimParameter::Type type, bool writing) {
  for (AnimParameter& p : parameters_) {
    if (p.name != name) continue;
    if (kindFits(p.type, type)) return &p;
    // The key names the asset and the parameter, so a misuse repeated every frame is told once.
    warnOnce((asset_ ? asset_->name : "") + "|kind|" + p.name,
             "parameter \"" + p.name + "\" is a " + kindName(p.type) + ", used as a " + kindName(type));
    return nullptr;
  }
  if (!asset_ && writing) {
    // No asset yet: keep the value; the asset adopts it when it arrives.
    AnimParameter p;
    p.name = std::string(name);
    p.type = type;
    parameters_.push_back(std::move(p));
    return &parameters_.back();
  }
  if (asset_)
    warnOnce(asset_->name + "|missing|" + std::string(name),
             "controller \"" + asset_->name + "\" has no parameter \"" + std::string(name) + "\"");
  return nullptr;
}

const AnimParameter* AnimController::findParameter(std::string_view name, AnimParameter::Type type) const {
  // Casting away const is sound here because writing is false, so no parameter is added.
  return const_cast<AnimController*>(this)->findParameter(name, type, false);
}

void AnimController::setFloat(std::string_view name, float value) {
  if (AnimParameter* p = findParameter(name, AnimParameter::Type::Float, true)) p->floatValue = value;
}

void AnimController::setInteger(std::string_view name, int value) {
  if (AnimParameter* p = findParameter(name, AnimParameter::Type::Int, true)) p->intValue = value;
}

void AnimController::setBool(std::string_view name, bool value) {
  if (AnimParameter* p = findParameter(name, AnimParameter::Type::Bool, true)) p->boolValue = value;
}

void AnimController::setTrigger(std::string_view name) {
  // A trigger lives in boolValue and stays set until a transition that tests it is taken, or until
  // it is reset.
  if (AnimParameter* p = findParameter(name, AnimParameter::Type::Trigger, true)) p->boolValue = true;
}

void AnimController::resetTrigger(std::string_view name) {
  if (AnimParameter* p = findParameter(name, AnimParameter::Type::Trigger, true)) p->boolValue = false;
}

float AnimController::getFloat(std::string_view name) const {
  const AnimParameter* p = findParameter(name, AnimParameter::Type::Float);
  return p ? p->floatValue : 0.0f;
}

int AnimController::getInteger(std::string_view name) const {
  const AnimParameter* p = findParameter(name, AnimParameter::Type::Int);
  return p ? p->intValue : 0;
}

bool AnimController::getBool(std::string_view name) const {
  const AnimParameter* p = findParameter(name, AnimParameter::Type::Bool);
  return p ? p->boolValue : false;
}

bool AnimController::hasParameter(std::string_view name) const {
  return std::any_of(parameters_.begin(), parameters_.end(), [&](const AnimParameter& p) { return p.name == name; });
}

// Gives the position for the id overloads, which then compare no names. -1 is accepted by all of
// them and does nothing or reads as zero.
int AnimController::parameterId(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  if (asset_)
    warnOnce(asset_->name + "|missing|" + std::string(name),
             "controller \"" + asset_->name + "\" has no parameter \"" + std::string(name) + "\"");
  return -1;
}

// The id counterpart of findParameter, with the same kind check but no adding of parameters.
AnimParameter* AnimController::parameterAt(int id, AnimParameter::Type type) {
  if (id < 0 || id >= static_cast<int>(parameters_.size())) return nullptr;  // -1: told when it was looked up
  AnimParameter& p = parameters_[static_cast<std::size_t>(id)];
  if (kindFits(p.type, type)) return &p;
  warnOnce((asset_ ? asset_->name : "") + "|kind|" + p.name,
           "parameter \"" + p.name + "\" is a " + kindName(p.type) + ", used as a " + kindName(type));
  return nullptr;
}

const AnimParameter* AnimController::parameterAt(int id, AnimParameter::Type type) const {
  return const_cast<AnimController*>(this)->parameterAt(id, type);
}

void AnimController::setFloat(int id, float value) {
  if (AnimParameter* p = parameterAt(id, AnimParameter::Type::Float)) p->floatValue = value;
}

void AnimController::setInteger(int id, int value) {
  if (AnimParameter* p = parameterAt(id, AnimParameter::Type::Int)) p->intValue = value;
}

void AnimController::setBool(int id, bool value) {
  if (AnimParameter* p = parameterAt(id, AnimParameter::Type::Bool)) p->boolValue = value;
}

void AnimController::setTrigger(int id) {
  if (AnimParameter* p = parameterAt(id, AnimParameter::Type::Trigger)) p->boolValue = true;
}

void AnimController::resetTrigger(int id) {
  if (AnimParameter* p = parameterAt(id, AnimParameter::Type::Trigger)) p->boolValue = false;
}

float AnimController::getFloat(int id) const {
  const AnimParameter* p = parameterAt(id, AnimParameter::Type::Float);
  return p ? p->floatValue : 0.0f;
}

int AnimController::getInteger(int id) const {
  const AnimParameter* p = parameterAt(id, AnimParameter::Type::Int);
  return p ? p->intValue : 0;
}

bool AnimController::getBool(int id) const {
  const AnimParameter* p = parameterAt(id, AnimParameter::Type::Bool);
  return p ? p->boolValue : false;
}

// Null for a missing asset, a bad layer or an index outside the states, including the -1 that
// stands for no state.
const AnimState* AnimController::stateAt(int layer, int index) const {
  if (!asset_ || layer < 0 || layer >= layerCount() || index < 0) return nullptr;
  const auto& states = asset_->layers[static_cast<std::size_t>(layer)].states;
  return static_cast<std::size_t>(index) < states.size() ? &states[static_cast<std::size_t>(index)] : nullptr;
}

// The time is passed in rather than read from the layer, because an Exit hook is told about a
// state the layer has already left.
AnimStateInfo AnimController::info(int layer, int index, float time) const {
  AnimStateInfo out;
  out.layer = layer;
  if (const AnimState* s = stateAt(layer, index)) {
    out.name = s->name;
    out.normalizedTime = time;
    out.length = s->clipLength;
    out.loop = s->loop;
  }
  return out;
}

AnimStateInfo AnimController::getCurrentState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerRun& r = layers_[static_cast<std::size_t>(layer)];
  return info(layer, r.current, r.time);
}

AnimStateInfo AnimController::getNextState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerRun& r = layers_[static_cast<std::size_t>(layer)];
  // A negative next means no blend is running, which gives a default info.
  return r.next < 0 ? AnimStateInfo{} : info(layer, r.next, r.nextTime);
}

bool AnimController::isInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

float AnimController::transitionProgress(int layer) const {
  if (!isInTransition(layer)) return 0.0f;
  const LayerRun& r = layers_[static_cast<std::size_t>(layer)];
  // A blend of no length counts as complete, which also avoids dividing by zero. 0.1 s into a 0.25
  // s blend gives 0.4.
  return r.blendDuration <= 0.0f ? 1.0f : std::min(1.0f, r.blendElapsed / r.blendDuration);
}

float AnimController::getLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void AnimController::setLayerWeight(int layer, float weight) {
  // Stored as given, without clamping. rewind puts the asset's weight back.
  if (layer >= 0 && layer < layerCount()) layers_[static_cast<std::size_t>(layer)].weight = weight;
}

// A layer of 0 or more is the only one searched; a negative one means the first layer that has the
// state. -1 when it is not found.
int AnimController::resolveLayer(std::string_view state, int layer) const {
  if (!asset_) return -1;
  if (layer >= 0)
    return layer < layerCount() && asset_->layers[static_cast<std::size_t>(layer)].indexOf(state) >= 0 ? layer : -1;
  for (int l = 0; l < layerCount(); ++l)
    if (asset_->layers[static_cast<std::size_t>(l)].indexOf(state) >= 0) return l;
  return -1;
}

void AnimController::play(std::string_view state, int layer, float normalizedTime) {
  int l = resolveLayer(state, layer);
  if (l < 0) {
    std::string assetName = asset_ ? asset_->name : "(none)";
    warnOnce(assetName + "|play|" + std::string(state),
             "controller \"" + assetName + "\" has no state \"" + std::string(state) + "\" to play");
    return;
  }
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  // Tells an advance, play or crossFade already under way on this layer, further up the call
  // stack, that its view is out of date.
  const long generation = ++r.generation;
  // The old states and times are saved because the layer is switched over completely before any
  // hook runs. Hooks therefore see the new state when they query the controller.
  const int oldCurrent = r.current, oldNext = r.next;
  const float oldTime = r.time, oldNextTime = r.nextTime;
  const bool wasEntered = r.entered;
  r.current = asset_->layers[static_cast<std::size_t>(l)].indexOf(state);
  r.time = normalizedTime;
  r.currentFresh = true;
  r.next = -1;
  r.blendElapsed = r.blendDuration = 0.0f;
  r.entered = true;
  // States that never got Enter get no Exit. A state being blended in did get Enter from
  // beginBlend, so it leaves first, then the current one.
  if (wasEntered) {
    if (oldNext >= 0) callHooks(l, oldNext, oldNextTime, HookMoment::Exit);
    // A hook may have called play itself. The inner call has then set up the layer, and this one
    // must not send its own Enter.
    if (destroyed() || !stillPlaying(l, generation)) return;
    callHooks(l, oldCurrent, oldTime, HookMoment::Exit);
    if (destroyed() || !stillPlaying(l, generation)) return;
  }
  callHooks(l, r.current, r.time, HookMoment::Enter);
}

void AnimController::crossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
  // A fade of no length is a plain switch, with Exit before Enter. In a blend the incoming state's
  // Enter comes first, and the old state's Exit only at the end.
  if (seconds <= 0.0f) return play(state, layer, normalizedTime);
  int l = resolveLayer(state, layer);
  if (l < 0) return play(state, layer, normalizedTime);  // tells the designer
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  const long generation = ++r.generation;
  // Before the first advance the starting state has not been entered yet. It gets Enter here so
  // that its later Exit has a match.
  if (!r.entered) {
    r.entered = true;
    callHooks(l, r.current, r.time, HookMoment::Enter);
    if (destroyed() || !stillPlaying(l, generation)) return;
  }
  // A layer blends only two states. Fading to C while A blends into B ends that blend at once: A
  // exits, B becomes current, and C fades in over B.
  if (r.next >= 0) finishBlend(l);
  if (destroyed() || !stillPlaying(l, generation)) return;
  beginBlend(l, asset_->layers[static_cast<std::size_t>(l)].indexOf(state), seconds, normalizedTime);
}

// Clip lengths per second: speed 1 with a 2 s clip gives 0.5. The speed parameter is read on each
// call, so a change counts from the next advance. The state must exist, since the pointer from
// stateAt is used unchecked.
float AnimController::rateOf(int layer, int state) const {
  const AnimState& s = *stateAt(layer, state);
  float rate = s.speed * speed;
  if (int p = layers_[static_cast<std::size_t>(layer)].speedParameters[static_cast<std::size_t>(state)]; p >= 0)
    rate *= parameters_[static_cast<std::size_t>(p)].floatValue;
  // The lower bound keeps a clip length of zero from dividing by zero.
  return rate / std::max(s.clipLength, 1e-4f);
}

void AnimController::advance(float dt) {
  if (!asset_) return;
  // Layers run in order over the same parameters, so a trigger used up by a transition in layer 0
  // is already clear when layer 1 looks.
  for (int l = 0; l < layerCount(); ++l) {
    advanceLayer(l, dt);
    if (destroyed()) return;
  }
}

// play, crossFade and rewind raise the generation. The layer bound is tested first because a hook
// may have changed the controller and left fewer layers.
bool AnimController::stillPlaying(int layer, long generation) const {
  return layer < layerCount() && layers_[static_cast<std::size_t>(layer)].generation == generation;
}

void AnimController::advanceLayer(int l, float dt) {
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  if (r.current < 0) return;
  const long generation = r.generation;
  // Enter is sent on the first advance, not in setController, and again on the first advance after
  // rewind.
  if (!r.entered) {
    r.entered = true;
    callHooks(l, r.current, r.time, HookMoment::Enter);
    if (destroyed() || !stillPlaying(l, generation)) return;
  }
  // The step from old to new time decides which events and exit times were passed. For a looping
  // clip going from 0.9 to 1.1, an event at 0.05 fires, as 1.05 lies between.
  const float from = r.time;
  const bool fresh = r.currentFresh;
  r.time += dt * rateOf(l, r.current);
  r.currentFresh = false;
  const float to = r.time;
  if (!fireEvents(l, r.current, from, to, fresh, generation)) return;
  // During a blend both states move and fire their events, but no transition is looked for until
  // the blend ends.
  if (r.next >= 0) {
    const float nextFrom = r.nextTime;
    const bool nextFresh = r.nextFresh;
    r.nextTime += dt * rateOf(l, r.next);
    r.nextFresh = false;
    r.blendElapsed += dt;
    if (!fireEvents(l, r.next, nextFrom, r.nextTime, nextFresh, generation)) return;
  } else {
    // A state entered here keeps its start offset until the next advance, though it already gets
    // Update below. The check that follows covers Enter hooks that call play.
    startTransition(l, from, to, fresh);
    if (destroyed() || !stillPlaying(l, generation)) return;
  }
  callHooks(l, r.current, r.time, HookMoment::Update);
  if (destroyed() || !stillPlaying(l, generation)) return;
  if (r.next >= 0) {
    callHooks(l, r.next, r.nextTime, HookMoment::Update);
    if (destroyed() || !stillPlaying(l, generation)) return;
    // A transition of zero duration meets this at once, so it starts and finishes within the same
    // advance.
    if (r.blendElapsed >= r.blendDuration) finishBlend(l);
  }
}

// Sends the events passed in this step, in the order the state lists them. False means the
// controller is gone or the layer was changed, and the caller must return without touching the
// layer.
bool AnimController::fireEvents(int l, int index, float from, float to, bool fresh, long generation) {
  const AnimState* s = stateAt(l, index);
  if (!s || s->events.empty()) return true;
  // Lowers the open end slightly on the first step, so an event exactly at the starting time is
  // not missed.
  const float lo = fresh ? from - kFreshStart : from;
  for (const ClipEvent& e : s->events) {
    if (!crossed(e.time, lo, to, s->loop)) continue;
    // Points at the event only while its message is being delivered.
    firing_ = &e;
    bool answered = object().sendMessage(e.operation);
    firing_ = nullptr;
    if (!answered)
      warnOnce(asset_->name + "|event|" + s->name + "|" + e.operation,
               "clip event \"" + e.operation + "\" of state \"" + s->name + "\" in controller \"" + asset_->name +
                   "\": no component of \"" + object().name + "\" answers it");
    if (destroyed() || !stillPlaying(l, generation)) return false;
  }
  return true;
}

bool AnimController::exitTimeReached(const AnimTransition& t, float from, float to, bool fresh) const {
  if (!t.hasExitTime) return true;
  // From 1 upwards the exit time is a threshold that stays reached: 2 holds on every step from the
  // end of the second pass onwards.
  if (t.exitTime >= 1.0f) return to >= t.exitTime;
  // Below 1 it comes round once per cycle, even if the clip does not loop. 0.75 is met by a step
  // from 1.7 to 1.8; if the conditions fail then, the next chance is at 2.75.
  return crossed(t.exitTime, fresh ? from - kFreshStart : from, to, true);
}

// parameters points at this transition's stretch of conditionParameters_, one index per condition.
// A transition without conditions passes, and one naming an unknown parameter never does.
bool AnimController::conditionsHold(const AnimTransition& t, const int* parameters) const {
  using M = AnimCondition::Mode;
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    const AnimCondition& c = t.conditions[i];
    if (parameters[i] < 0) return false;
    const AnimParameter* p = &parameters_[static_cast<std::size_t>(parameters[i])];
    const float v = p->type == AnimParameter::Type::Int ? static_cast<float>(p->intValue) : p->floatValue;
    bool ok = false;
    switch (c.mode) {
      case M::If: ok = p->boolValue; break;
      case M::IfNot: ok = !p->boolValue; break;
      case M::Greater: ok = v > c.threshold; break;
      case M::Less: ok = v < c.threshold; break;
      // The threshold is a float, so it is rounded to the nearest whole number before comparing:
      // 2.6 matches 3.
      case M::Equals: ok = p->intValue == static_cast<int>(std::lround(c.threshold)); break;
      case M::NotEqual: ok = p->intValue != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only once the exit time and all conditions hold, so a trigger set too early waits instead
// of being lost.
void AnimController::consumeTriggers(const AnimTransition& t, const int* parameters) {
  for (std::size_t i = 0; i < t.conditions.size(); ++i)
    if (parameters[i] >= 0)
      if (AnimParameter& p = parameters_[static_cast<std::size_t>(parameters[i])]; p.type == AnimParameter::Type::Trigger) p.boolValue = false;
}

// Takes the first transition that applies, any-state ones before the current state's own, each in
// asset order. At most one starts per call.
bool AnimController::startTransition(int l, float from, float to, bool fresh) {
  const AnimLayer& layer = asset_->layers[static_cast<std::size_t>(l)];
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  const auto current = static_cast<std::size_t>(r.current);
  const AnimState& playing = layer.states[current];
  auto tryTake = [&](const AnimTransition& t, std::size_t index, std::size_t firstCondition, bool anyState) {
    const int target = transitionTargets_[index];
    if (target < 0) return false;
    // An any-state transition is also tried while its own target plays, so without
    // canTransitionToSelf it is skipped there. One with neither conditions nor an exit time would
    // be ready on every step, so it is ignored.
    if (anyState && ((target == r.current && !t.canTransitionToSelf) || (t.conditions.empty() && !t.hasExitTime)))
      return false;
    const int* parameters = conditionParameters_.data() + firstCondition;
    if (!exitTimeReached(t, from, to, fresh) || !conditionsHold(t, parameters)) return false;
    // Cleared before beginBlend runs the Enter hooks, so a trigger that a hook sets again survives
    // for a later transition.
    consumeTriggers(t, parameters);
    beginBlend(l, target, t.duration, t.offset);
    return true;
  };
  // These cursors must move past each transition that is not taken, by one target and by its
  // number of conditions, or later ones would read another's parameters.
  std::size_t index = r.anyTransitions, condition = r.anyConditions;
  for (const AnimTransition& t : layer.anyStateTransitions) {
    if (tryTake(t, index++, condition, true)) return true;
    condition += t.conditions.size();
  }
  index = r.stateTransitions[current], condition = r.stateConditions[current];
  for (const AnimTransition& t : playing.transitions) {
    if (tryTake(t, index++, condition, false)) return true;
    condition += t.conditions.size();
  }
  return false;
}

// Leaves the generation alone, so the advance that started the transition carries on with this
// step.
void AnimController::beginBlend(int l, int target, float seconds, float offset) {
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  r.next = target;
  r.nextTime = offset;
  // Lets an event exactly at the offset count on the state's first step.
  r.nextFresh = true;
  r.blendElapsed = 0.0f;
  r.blendDuration = std::max(0.0f, seconds);
  // Comes last, so a hook that calls play or crossFade finds a complete blend to replace.
  callHooks(l, target, offset, HookMoment::Enter);
}

void AnimController::finishBlend(int l) {
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  const int old = r.current;
  const float oldTime = r.time;
  r.current = r.next;
  r.time = r.nextTime;
  // Carried over rather than cleared: a state whose blend ends before its first step still has the
  // event at its starting time to fire.
  r.currentFresh = r.nextFresh;
  r.next = -1;
  r.blendElapsed = r.blendDuration = 0.0f;
  // The layer has already switched, so the old index and time are passed on from the copies above.
  callHooks(l, old, oldTime, HookMoment::Exit);
}

void AnimController::callHooks(int l, int index, float time, HookMoment moment) {
  if (l < 0 || l >= layerCount() || index < 0) return;
  auto& hooks = layers_[static_cast<std::size_t>(l)].hooks[static_cast<std::size_t>(index)];
  if (hooks.empty()) return;
  // Built once, so each hook of the state is told the same time even if an earlier one changes the
  // layer.
  const AnimStateInfo state = info(l, index, time);
  SceneObject& animated = object();
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    StateHook* h = hooks[i].get();
    // Each hook gets its own guarded call rather than one around the loop.
    scene().guarded([&] {
      switch (moment) {
        case HookMoment::Enter: h->onStateEnter(animated, *this, state); break;
        case HookMoment::Update: h->onStateUpdate(animated, *this, state); break;
        case HookMoment::Exit: h->onStateExit(animated, *this, state); break;
      }
    });
    // Only destruction ends the loop. If a hook calls play, the state's remaining hooks still get
    // this moment before the caller notices the new generation.
    if (destroyed()) return;
  }
}

// Puts parameters, weights and default states back without sending Exit. The hook objects are
// kept, and the resolved indices stay valid because the parameter order is the asset's. Without an
// asset, early values are left alone.
void AnimController::rewind() {
  if (!asset_) return;
  parameters_ = asset_->parameters;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    LayerRun& r = layers_[l];
    r.current = asset_->layers[l].defaultIndex();
    r.time = 0.0f;
    r.currentFresh = true;
    r.next = -1;
    r.blendElapsed = r.blendDuration = 0.0f;
    r.weight = asset_->layers[l].weight;
    r.entered = false;
    // Stops an advance that is in progress if a hook or event led here.
    ++r.generation;
  }
}

void AnimController::onDeactivate() {
  // Only a deactivated object starts over; a disabled controller keeps its pose.
  if (!object().activeInHierarchy()) rewind();
}
