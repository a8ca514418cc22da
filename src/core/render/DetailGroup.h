#pragma once
#include <vector>

#include "core/render/MeshVisual.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

// A level-of-detail group: of its levels, only the first whose distance reaches the
// main camera is drawn; beyond the last level none is. Disabled, it draws every level's
// visuals as they are.
class DetailGroup : public Component {
 public:
  struct Level {
    float distance = 50.0f;  // metres from the group's object up to which this level shows
    std::vector<Ref<MeshVisual>> visuals;
  };
  std::vector<Level> levels;

  // The level shown at this distance, or -1 for none.
  int levelFor(float distance) const {
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (distance <= levels[i].distance) return static_cast<int>(i);
    return -1;
  }
};
