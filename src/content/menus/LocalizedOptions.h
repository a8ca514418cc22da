#pragma once
#include <string>
#include <vector>

#include "core/scene/Component.h"

// Keeps a dropdown's entries in the selected language: entries named by a translation
// key are rewritten when the language changes; an empty key leaves its entry alone.
class LocalizedOptions : public Component {
 public:
  std::vector<std::string> keys;  // one per entry

  void onStart() override { apply(); }
  void onFrame() override;

 private:
  void apply();
  unsigned seen_ = 0;
};
