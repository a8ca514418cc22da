#pragma once
#include <memory>

#include "core/Runtime.h"
#include "core/anim/AnimationService.h"
#include "core/camera/CameraRigService.h"
#include "core/input/InputSystem.h"
#include "platform/physics/PhysicsService.h"

// The services a player on foot or at the wheel needs, in the order the game installs
// them: input, physics, animation, then the camera rigs that follow the poses.
inline void addGameplayServices(Runtime& runtime) {
  runtime.addService(std::make_unique<InputSystem>());
  runtime.addService(std::make_unique<PhysicsService>());
  runtime.addService(std::make_unique<AnimationService>());
  runtime.addService(std::make_unique<CameraRigService>());
}
