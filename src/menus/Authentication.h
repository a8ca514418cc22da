#pragma once
#include <string>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiText;

// Signs the player in to the local game services (the account on this machine) and
// shows the name.
class Authentication : public Component {
 public:
  Ref<UiText> status;

  void onStart() override;
  void onFrame() override;

 private:
  std::string label_;
};
