#pragma once
#include <functional>

#include "core/math/Vec2.h"
#include "core/scene/Component.h"

// Lays a canvas's widgets out again whenever the screen's shape or safe area changes (a
// phone turned, a window resized), so one scene fits 4:3 up to 20:9. `arrange` gets the
// canvas's layout extent in canvas units; it runs before the first frame and after each
// change, never on a frame where nothing changed.
class ShapeLayout : public Component {
 public:
  std::function<void(Vec2 extent)> arrange;

  void onStart() override { apply(); }
  void onLateFrame() override;
  // Arranges now, whatever changed (tests; builders once they have made the widgets).
  void apply();

 private:
  Vec2 lastExtent_{-1, -1};
  float lastSafe_[4] = {-1, -1, -1, -1};
  bool changed() const;
};
