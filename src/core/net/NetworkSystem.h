#pragma once
#include "core/Service.h"

// Hands finished HTTP requests to their callers in the input phase, so game code only
// ever sees the answer on the game thread.
class NetworkSystem : public Service {
 public:
  const char* name() const override { return "network"; }
  void processInput(Scene& scene) override;
};
