#pragma once
#include <functional>
#include <string>

#include "core/scene/Ref.h"
#include "core/ui/UiComponent.h"

// A tap target that calls its bound operation: a function, or an operation name called
// on a component (on the button's own object when no component is named).
class UiButton : public UiComponent {
 public:
  std::function<void()> onClick;
  Ref<Component> target;
  std::string operation;
  bool interactable = true;

  bool handlesPointer() const override { return true; }
  void click();
  void onRelease(const PointerEvent& e) override;
};
