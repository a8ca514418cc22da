#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Pool;

// Where everybody finds the pools: it sits on the main camera's object.
class SystemPooling : public Component {
 public:
  Ref<Pool> PoolNpcLow;        // low-detail pedestrians
  Ref<Pool> PoolNpc;           // full pedestrians
  Ref<Pool> PoolVehicle;       // low-detail traffic cars
  Ref<Pool> PoolNpcLowDriver;  // low-detail driver figures
  Ref<Pool> PoolBus;           // low-detail buses

  // The pooling of the scene's main camera, or nothing.
  static SystemPooling* ofMainCamera(const Scene& scene);

  void onCreate() override;
};
