/*
 * Fills a controller asset and reports mistakes in its content. The add functions append a
 * parameter and return the asset, so calls can be chained; layer() finds or creates the layer to
 * be filled with states. problems() then reads the whole result and returns one message per
 * finding, changing nothing. Names are not checked for duplicates on adding, and parameter()
 * returns the first match.
 */
#include "core/anim/AnimControllerAsset.h"

namespace {

AnimParameter makeParameter(std::string name, AnimParameter::Type type) {
  AnimParameter p;
  p.name = std::move(name);
  p.type = type;
  return p;
}

// Floats take only Greater and Less, ints take those plus Equals and NotEqual, bools take If and
// IfNot, and a trigger takes If alone. So IfNot on a trigger is reported by problems().
bool conditionFits(AnimCondition::Mode mode, AnimParameter::Type type) {
  using M = AnimCondition::Mode;
  using T = AnimParameter::Type;
  switch (mode) {
    case M::If: return type == T::Bool || type == T::Trigger;
    case M::IfNot: return type == T::Bool;
    case M::Greater:
    case M::Less: return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual: return type == T::Int;
  }
  return false;
}

}  // namespace

// Only the value field that matches the type is set here; the others keep their defaults.
AnimControllerAsset& AnimControllerAsset::addFloat(std::string n, float value) {
  parameters.push_back(makeParameter(std::move(n), AnimParameter::Type::Float));
  parameters.back().floatValue = value;
  return *this;
}

AnimControllerAsset& AnimControllerAsset::addInt(std::string n, int value) {
  parameters.push_back(makeParameter(std::move(n), AnimParameter::Type::Int));
  parameters.back().intValue = value;
  return *this;
}

AnimControllerAsset& AnimControllerAsset::addBool(std::string n, bool value) {
  parameters.push_back(makeParameter(std::move(n), AnimParameter::Type::Bool));
  parameters.back().boolValue = value;
  return *this;
}

AnimControllerAsset& AnimControllerAsset::addTrigger(std::string n) {
  parameters.push_back(makeParameter(std::move(n), AnimParameter::Type::Trigger));
  return *this;
}

// Asking again for a name returns the existing layer. The reference points into the layers vector,
// so creating another layer may invalidate it.
AnimLayer& AnimControllerAsset::layer(std::string layerName) {
  for (AnimLayer& l : layers)
    if (l.name == layerName) return l;
  layers.push_back({});
  layers.back().name = std::move(layerName);
  return layers.back();
}

const AnimParameter* AnimControllerAsset::parameter(std::string_view n) const {
  for (const AnimParameter& p : parameters)
    if (p.name == n) return &p;
  return nullptr;
}

std::vector<std::string> AnimControllerAsset::problems() const {
  std::vector<std::string> out;
  const std::string where = "controller \"" + name + "\"";
  // `from` goes into the messages as given: state names arrive already quoted, "any state" without
  // quotes.
  auto checkTransition = [&](const AnimLayer& l, const std::string& from, const AnimTransition& t) {
    if (l.indexOf(t.to) < 0)
      out.push_back(where + ", layer \"" + l.name + "\": transition from " + from + " goes to missing state \"" + t.to + "\"");
    for (const AnimCondition& c : t.conditions) {
      const AnimParameter* p = parameter(c.parameter);
      if (!p)
        out.push_back(where + ": transition from " + from + " tests missing parameter \"" + c.parameter + "\"");
      else if (!conditionFits(c.mode, p->type))
        out.push_back(where + ": transition from " + from + " tests parameter \"" + c.parameter + "\" in a way its kind does not allow");
    }
  };
  if (layers.empty()) out.push_back(where + " has no layers");
  for (const AnimLayer& l : layers) {
    if (l.states.empty()) out.push_back(where + ", layer \"" + l.name + "\" has no states");
    // An empty default name is valid and means the first state. A name that matches nothing is
    // reported here, although defaultIndex() falls back to state 0.
    if (!l.defaultState.empty() && l.indexOf(l.defaultState) < 0)
      out.push_back(where + ", layer \"" + l.name + "\": default state \"" + l.defaultState + "\" is missing");
    for (const AnimTransition& t : l.anyStateTransitions) checkTransition(l, "any state", t);
    for (const AnimState& s : l.states) {
      for (const AnimTransition& t : s.transitions) checkTransition(l, "\"" + s.name + "\"", t);
      if (!s.speedParameter.empty()) {
        const AnimParameter* p = parameter(s.speedParameter);
        if (!p || p->type != AnimParameter::Type::Float)
          out.push_back(where + ": state \"" + s.name + "\" takes its speed from \"" + s.speedParameter + "\", which is not a float parameter");
      }
      if (s.clipLength <= 0.0f) out.push_back(where + ": state \"" + s.name + "\" has a clip length of zero or less");
    }
  }
  return out;
}
