#pragma once
#include <string>

#include "core/ui/UiComponent.h"

// Keeps the label on its object in the selected language: the text of `key` from the
// localisation service's tables, refreshed when the locale or the key changes.
class LocalizedText : public UiComponent {
 public:
  std::string key;

  void refresh();
  void onActivate() override { refresh(); }
  void onLateFrame() override { refresh(); }

 private:
  unsigned seenVersion_ = 0;
  std::string seenKey_;
};
