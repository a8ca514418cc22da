#pragma once
#include <memory>

#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "core/time/TimedTask.h"

class UiImage;
class UiText;
struct SceneLoad;

// The loading overlay, the one way between the menu and the city: a request fades it
// in, waits two seconds, then loads the scene while the bar fills. It fades out on its
// own while nothing is pending.
class Loading : public Component {
 public:
  Rgba corBackground;      // working colour of background
  Rgba corBar;             // working colour of bar
  Rgba corBarBackGround;   // working colour of barbackground
  Rgba corImg;             // working colour of img
  bool atv = false;        // a scene change has been requested
  Ref<UiImage> background;     // full-screen backdrop
  Ref<UiImage> bar;            // progress, filled from the left
  Ref<UiImage> barbackground;  // the bar's frame
  Ref<UiImage> img;            // picture shown while the load runs
  Ref<UiText> label;           // the bar's word ("Loading..."), seen as the bar is; optional
  int value = 0;               // index of the requested scene

  // Ignored while a change is already pending.
  void LoadScene(int id);
  void StartLoadScene();

  void onStart() override;
  void onFrame() override;
  bool callOperation(std::string_view name) override;

  // The load under way, if any (tests, tools).
  const std::shared_ptr<SceneLoad>& currentLoad() const { return load_; }

 private:
  void fadeOverlay(float dt);
  TimedTask loadTask();

  std::shared_ptr<SceneLoad> load_;
};
