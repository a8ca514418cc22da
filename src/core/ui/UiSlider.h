#pragma once
#include <functional>

#include "core/math/Vec2.h"
#include "core/scene/Ref.h"
#include "core/ui/UiComponent.h"

class Camera;
class UiRect;

// A value picked by dragging along the object's rectangle, left to right.
class UiSlider : public UiComponent {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Ref<UiRect> fillRect;    // stretched from the left edge up to the value
  Ref<UiRect> handleRect;  // anchored at the value
  std::function<void(float)> onValueChanged;

  bool handlesPointer() const override { return true; }
  // Clamps (and rounds for whole numbers); tells onValueChanged when the value moved.
  void setValue(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  void syncVisuals();

  void onPress(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onLateFrame() override { syncVisuals(); }

 private:
  void setFromScreen(Vec2 screenPoint, const Camera* camera);
};
