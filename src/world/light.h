#pragma once
#include "core/render/Texture.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class LightSource;

// An interior zone (an underpass, a garage): when the player walks into its trigger, the
// one light the zones share moves here and takes this zone's light pattern.
class light : public Component {
 public:
  Ref<LightSource> light_;
  TextureRef cookie;
  int size = 10;  // metres one repeat of the pattern covers

  void onTriggerEnter(CollisionShape& other) override;
};
