#pragma once

class SceneObject;

// Which colliders a query sees.
struct QueryFilter {
  static constexpr unsigned AllLayers = 0xffffffffu;
  unsigned layerMask = AllLayers;     // bit n: colliders on layer n
  bool hitTriggers = false;
  const SceneObject* ignore = nullptr;  // this object and everything below it are skipped
};
