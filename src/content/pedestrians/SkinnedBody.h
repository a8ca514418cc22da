#pragma once
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class MeshVisual;

// Our figures are drawn bone by bone; this makes the body object behave like one skinned
// mesh: the other bones' visuals show exactly while this object is active.
class SkinnedBody : public Component {
 public:
  std::vector<Ref<MeshVisual>> visuals;

  void onActivate() override { show(true); }
  void onDeactivate() override { show(false); }

 private:
  void show(bool on);
};
