#include "world/MOTO.h"

#include <string>

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiText.h"

void MOTO::onStart() { angulo = 90.0f; }

// Half a second of turning at 5 degrees a second every ten seconds.
void MOTO::onFrame() {
  const float dt = Time::deltaTime();
  TimeRotation_ += dt;
  if (angulo > 360.0f) angulo = 0.0f;
  rotation = {angulo, 0.0f, 0.0f};
  if (TimeRotation_ > 10.0f) {
    angulo += 5.0f * dt;
    if (TimeRotation_ > 10.5f) TimeRotation_ = 0.0f;
  }
  object().setLocalEulerAngles(rotation);
  horas = angulo / 24.0f / 15.0f * 24.0f;
  text->text = std::to_string(static_cast<int>(horas));
}
