#pragma once
#include <optional>

#include "core/math/Vec2.h"
#include "core/scene/Component.h"
#include "core/ui/PointerEvent.h"

// A drag area that turns the camera: the finger's movement of each update, or the game
// pad's right stick when it is pushed.
class FixedTouchField : public Component {
 public:
  Vec2 TouchDist;                  // this step's drag: screen pixels (or pad units)
  std::optional<PointerEvent> lol;  // the drag in progress; empty when none

  void onPhysicsStep() override;
  void onPress(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onRelease(const PointerEvent& e) override;

 private:
  Vec2 dragMovement() const;
};
