#pragma once
#include <string>
#include <vector>

#include "app/script/ScriptAction.h"

// A checked script: its actions in the order they run.
struct Script {
  std::string path;
  std::vector<ScriptAction> actions;
  nlohmann::json settings;  // a recording's: the settings its run started with; null when not given
  std::vector<float> frameTimes;  // a recording's: the real seconds of each frame it was made in
};
