#pragma once
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class IA;

// Left where someone died: the pedestrians around back away from it, then flee.
class ObjectFear : public Component {
 public:
  float limt = 10.0f;  // m: radius of the fright

  // Each time it comes on (a pooled copy comes on at every death).
  void onActivate() override;

 private:
  std::vector<Ref<IA>> enemys_;
};
