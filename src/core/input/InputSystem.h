#pragma once
#include <map>
#include <vector>

#include "core/Service.h"
#include "core/input/InputEvent.h"
#include "core/math/Vec2.h"
#include "core/ui/UiPointerRouter.h"


// The input phase: drains the event queue into Input's keys, game-pad axes and fingers,
// sends presses, drags (once per update with the movement since the last one) and
// releases to the overlay, then eases the key axes. Runs headless as well.
class InputSystem : public Service {
 public:
  const char* name() const override { return "input"; }
  void detach(Scene& scene) override { router_.clear(); }
  void processInput(Scene& scene) override;

  const UiPointerRouter& router() const { return router_; }

 private:
  void handle(Scene& scene, const InputEvent& e);
  void pointerDown(Scene& scene, int fingerId, Vec2 position);
  void pointerUp(Scene& scene, int fingerId, Vec2 position);
  void sendDrag(Scene& scene, int fingerId);
  void releaseAll(Scene& scene);

  UiPointerRouter router_;
  std::vector<InputEvent> events_;  // this frame's, taken from the queue
  std::map<int, Vec2> lastUpdate_;  // where each finger was at the previous update
};
