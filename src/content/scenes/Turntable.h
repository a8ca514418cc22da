#pragma once
#include "core/scene/Component.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

// Turns its object about the up axis; the stand-in city shows it spinning.
class Turntable : public Component {
 public:
  float degreesPerSecond = 90.0f;
  void onFrame() override { object().rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};
