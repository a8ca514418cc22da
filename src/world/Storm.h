#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/render/Texture.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiImage;

// Lightning over the whole screen: every two to five seconds a random picture flashes at
// full strength, then again at 0.7 three times, fading one alpha unit a second between.
class Storm : public Component {
 public:
  std::vector<TextureRef> data;  // the lightning pictures
  Ref<UiImage> img;              // the overlay

  void onStart() override;
  void onFrame() override;
  bool callOperation(std::string_view name) override;

  // A strike: a random picture at full strength, the after-flashes queued.
  void Thunder();
  // One after-flash; queues the next until three have shown.
  void Secund();
  // Strikes at once (for a button).
  void Test() { Thunder(); }

  const Rgba& color() const { return color_; }
  int flashes() const { return value_; }
  float timeToStrike() const { return _time_; }

 private:
  Rgba color_{1, 1, 1, 0};
  int value_ = 0;
  float _time_ = 0.0f;
};
