#pragma once
#include <string>
#include <vector>

#include "core/anim/AnimLayer.h"
#include "core/anim/AnimParameter.h"

// A controller as a designer makes it: parameters with their defaults and the layers.
// Shared by every AnimController that plays it; never changed once in use.
struct AnimControllerAsset {
  std::string name;
  std::vector<AnimParameter> parameters;
  std::vector<AnimLayer> layers;

  AnimControllerAsset& addFloat(std::string n, float value = 0.0f);
  AnimControllerAsset& addInt(std::string n, int value = 0);
  AnimControllerAsset& addBool(std::string n, bool value = false);
  AnimControllerAsset& addTrigger(std::string n);
  AnimLayer& layer(std::string layerName);

  const AnimParameter* parameter(std::string_view n) const;
  // Content mistakes a person can fix: transitions to missing states, conditions on
  // missing parameters or of the wrong kind, empty layers. Empty when sound.
  std::vector<std::string> problems() const;
};
