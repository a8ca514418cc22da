#pragma once
#include <functional>

#include "core/scene/Ref.h"
#include "core/ui/UiComponent.h"

// An on/off switch flipped by a tap (a press and a release over it).
class UiToggle : public UiComponent {
 public:
  bool on = false;
  bool interactable = true;
  Ref<SceneObject> graphic;  // shown while on (the check mark)
  std::function<void(bool)> onValueChanged;

  bool handlesPointer() const override { return true; }
  void setOn(bool v);
  void syncVisuals();

  void onRelease(const PointerEvent& e) override;
  void onLateFrame() override { syncVisuals(); }
};
