/*
 * Turns pointer events into a direction in dir_giro, which the axis readers prefer to the game
 * pad, and the pad to the keyboard. Presses and drags write the direction and move the images, a
 * release zeroes it, and the frame hook colours and fades the images by whether a finger is down.
 */
#include "player/joystick.h"

#include "core/input/Input.h"
#include "core/time/Time.h"
#include "core/ui/PointerEvent.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"

float joystick::Horizontal() const {
  if (dir_giro.x != 0.0f) return dir_giro.x;
  float pad = Input::getAxis("InputAnalogicLeft_AxisX");
  if (pad != 0.0f) return pad;
  return Input::getAxis("Horizontal");
}

float joystick::Vertical() const {
  // Auto-run outranks the stick, pad and keyboard here; only a vertical push of the stick ends it,
  // in onFrame.
  if (atv_automatico) return 1.0f;
  if (dir_giro.z != 0.0f) return dir_giro.z;
  float pad = Input::getAxis("InputAnalogicLeft_AxisY");
  if (pad != 0.0f) return pad;
  return Input::getAxis("Vertical");
}

void joystick::onFrame() {
  // The stored colours go out before they are updated, so a press shows one frame later.
  fundo_joy->color = cor_fundo;
  pivo_joy->color = cor_pivo;
  if (dir_giro.z != 0.0f) atv_automatico = false;
  if (atv_cor) {
    cor_fundo.a = 0.5f;
    cor_pivo.a = 1.0f;
  } else {
    // No floor: the background is gone half a second after release, the knob after one.
    cor_fundo.a -= Time::deltaTime();
    cor_pivo.a -= Time::deltaTime();
  }
}

void joystick::onDrag(const PointerEvent& e) {
  UiRect* background = fundo_joy->rectTransform();
  Vec2 local;
  if (!background || !background->screenPointToLocal(e.position, e.pressCamera, local)) return;
  Vec2 size = background->size();
  // Half the background's size is full deflection: on a disc 200 wide, a local x of 50 gives 0.5.
  // Longer vectors are cut to length 1.
  dir_giro = {2.0f * local.x / size.x, 0.0f, 2.0f * local.y / size.y};
  if (dir_giro.magnitude() > 1.0f) dir_giro = dir_giro.normalized();
  if (UiRect* knob = pivo_joy->rectTransform()) knob->anchoredPosition = {dir_giro.x * size.x / 3.0f, dir_giro.z * size.y / 3.0f};
}

// The first contact is measured from where the stick stood, then the stick floats under
// the finger.
void joystick::onPress(const PointerEvent& e) {
  onDrag(e);
  if (UiRect* background = fundo_joy->rectTransform()) background->setScreenPosition(e.position);
  if (UiRect* knob = pivo_joy->rectTransform()) knob->setScreenPosition(e.position);
  atv_cor = true;
}

void joystick::onRelease(const PointerEvent&) {
  dir_giro = {};
  if (UiRect* knob = pivo_joy->rectTransform()) knob->anchoredPosition = {};
  atv_cor = false;
}

bool joystick::callOperation(std::string_view name) {
  if (name != "automatico") return false;
  automatico();
  return true;
}
