#pragma once
#include <vector>

#include "core/render/Texture.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class MeshVisual;
class SceneObject;
class UiImage;

// Shows the storm's lightning in the sky rather than over the street: the picture and
// strength the storm gives its (unseen) overlay go to a bolt hung in the sky dome, which
// each strike turns to a new place ahead of the camera.
class SkyFlash : public Component {
 public:
  Ref<UiImage> source;               // the storm's overlay picture, kept off the screen
  std::vector<TextureRef> pictures;  // the storm's pictures, found by the id it shows
  Ref<MeshVisual> bolt;              // a sky-layer visual on this object
  std::vector<float> headings{-3.0f, 2.0f, 5.0f, -5.0f, 0.0f};  // degrees from the view, strike after strike: down the street

  float strength() const { return strength_; }  // 0..1, the flash now
  int strikes() const { return strikes_; }

  void onStart() override;
  void onLateFrame() override;

 private:
  void aimAhead();
  void showPicture(int id);

  Ref<SceneObject> camera_;
  float strength_ = 0.0f;
  int strikes_ = 0;
};
