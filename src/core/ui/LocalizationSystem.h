#pragma once
#include "core/Service.h"
#include "core/ui/LocalizationService.h"

// Starts the localisation service with the runtime and advances its initialisation
// once per frame, in the input phase.
class LocalizationSystem : public Service {
 public:
  LocalizationSystem() { LocalizationService::initialize(); }
  const char* name() const override { return "localization"; }
  void processInput(Scene&) override { LocalizationService::advance(); }
};
