#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"

// Lights the interiors of a house or a group of houses at night: on every change of the
// clock's day flag it fades the house materials' emission and the window glass's alpha
// over 20 seconds. The materials are shared, so every house that wears them follows.
class LightInternal : public Component {
 public:
  static constexpr float FadeSeconds = 20.0f;
  static constexpr float GlassNight = 0.1f;  // almost clear: the lit rooms show
  static constexpr float GlassDay = 0.8f;    // nearly opaque

  std::vector<MaterialRef> mat;  // their "_EmissionColor" is driven
  Rgba ColorDay{0, 0, 0, 1};
  Rgba ColorNight{0.9f, 0.75f, 0.45f, 1};
  MaterialRef Glass;  // only its alpha is driven

  void onFrame() override;

  // The emission of every house material from black toward `end`, reached after time_ seconds.
  TimedTask HouseLight(Rgba end, float time_);
  // The glass's alpha toward shine_ over time_ seconds.
  TimedTask HouseGlass(float time_, float shine_);

  // The night look has been started (and not yet replaced by the day look).
  bool nightLook() const { return ATV_; }

 private:
  bool ATV_ = true;
};
