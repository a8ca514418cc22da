#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/math/Rgba.h"
#include "core/scene/Ref.h"
#include "core/ui/UiBox.h"
#include "core/ui/UiComponent.h"
#include "core/ui/UiTextLayout.h"

struct UiDrawContext;
class Scene;
class UiText;

// A choice among options. A tap opens the list under the box (over it near the
// bottom of the screen); while it is open every
// touch comes here first: a tap on an entry picks it, a tap anywhere else closes it.
class UiDropdown : public UiComponent {
 public:
  std::vector<std::string> options;
  int value = 0;
  bool interactable = true;
  Ref<UiText> captionText;         // shows the chosen option
  std::function<void(int)> onValueChanged;
  float itemHeight = 64.0f;        // canvas units per entry of the open list
  float itemFontSize = 32.0f;      // canvas units
  Rgba listColor{0.12f, 0.12f, 0.14f, 0.95f};
  Rgba chosenColor{0.25f, 0.45f, 0.8f, 1.0f};
  Rgba itemTextColor{1, 1, 1, 1};

  bool handlesPointer() const override { return true; }
  bool isOpen() const { return open_; }
  void show();
  void hide();
  // Calls fn with each open list of a scene (at most a few), for drawing and touches.
  template <class Fn>
  static void forEachOpenIn(const Scene& scene, Fn&& fn) {
    std::erase_if(openLists_, [](const Ref<UiDropdown>& d) { return !d.valid(); });
    for (std::size_t i = 0; i < openLists_.size(); ++i)
      if (UiDropdown* d = openLists_[i].get(); d && d->inScene(scene) && d->isActiveAndEnabled()) fn(*d);
  }
  // Chooses entry index (clamped to the options), closes the list, and tells
  // onValueChanged when the choice changed.
  void pick(int index);
  void setValue(int index);
  // The entry of the open list under a screen point, or -1.
  int itemAtScreenPoint(Vec2 screenPoint) const;
  UiBox itemScreenRect(int index) const;
  void syncVisuals();
  void emitList(UiDrawContext& ctx) const;

  void onPress(const PointerEvent& e) override;
  void onRelease(const PointerEvent& e) override;
  void onDeactivate() override { hide(); }
  void onLateFrame() override { syncVisuals(); }

 private:
  bool inScene(const Scene& scene) const;

  static inline std::vector<Ref<UiDropdown>> openLists_;
  mutable std::vector<UiTextLayout> itemLayouts_;  // one per option of the open list
  bool open_ = false;
  int pressedItem_ = -2;  // -2: the press came while closed; -1: outside the open list
};
