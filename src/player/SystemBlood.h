#pragma once
#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class UiImage;

// The red overlay on the main camera: full on Ok(), fading out over two seconds.
class SystemBlood : public Component {
 public:
  Ref<UiImage> img;

  void Ok();

  bool callOperation(std::string_view name) override;
  void onStart() override;
  void onFrame() override;

  float opacity() const { return opacity_; }

 private:
  Rgba color_;
  float opacity_ = 0.0f;
};
