#pragma once
#include <vector>

#include "core/math/Vec2.h"
#include "core/scene/Ref.h"
#include "core/ui/UiBox.h"
#include "core/ui/UiComponent.h"

// The root of a screen overlay. Layouts are made at the reference resolution and scaled
// to the screen, matching its width, its height or a blend of both.
class Scene;

class Canvas : public UiComponent {
 public:
  Vec2 referenceResolution{1920, 1080};  // canvas units
  float matchWidthOrHeight = 0.5f;       // 0 follows the width, 1 the height
  int sortOrder = 0;                     // higher canvases draw on top and take touches first
  bool fitSafeArea = false;              // its children lay out inside the screen's safe area

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's extent in canvas units.
  Vec2 size() const;
  // Where its children lay out, in canvas units: the whole canvas, less the screen's unsafe
  // edges when it fits the safe area.
  UiBox layoutRect() const;

  // Appends every live canvas of a scene in creation order, active or not; kept here so
  // drawing and touches need not search the whole scene each frame.
  static void allIn(const Scene& scene, std::vector<Canvas*>& out);
  void onCreate() override { registry_.push_back(Ref<Canvas>(this)); }

 private:
  static inline std::vector<Ref<Canvas>> registry_;
};
