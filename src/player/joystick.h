#pragma once
#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiImage;

// The floating stick of the on-foot controls: it jumps under the finger that lands on
// its area and reads the finger's offset from its centre, with keyboard and game-pad
// fallbacks when no finger is on it.
class joystick : public Component {
 public:
  Ref<UiImage> fundo_joy;  // background disc; its rectangle is the stick's size
  Ref<UiImage> pivo_joy;   // knob
  Vec3 dir_giro;           // x horizontal, z vertical, y 0; length <= 1; zero when released
  bool atv_automatico = false;  // auto-run: vertical reads 1

 private:
  // Unseen until a thumb lands: a stick that starts shown fades out over the scene's own
  // fade-in, a ghost of it through the loading overlay.
  Rgba cor_fundo{1, 1, 1, 0};
  Rgba cor_pivo{1, 1, 1, 0};

 public:
  bool atv_cor = false;  // a finger is on the stick

  float Horizontal() const;
  float Vertical() const;
  void automatico() { atv_automatico = !atv_automatico; }

  Rgba backgroundColor() const { return cor_fundo; }
  Rgba knobColor() const { return cor_pivo; }

  void onFrame() override;
  void onPress(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onRelease(const PointerEvent& e) override;
  bool callOperation(std::string_view name) override;
};
