/*
 * Adds speed times frame time to two running offsets and writes both to the material, so scrolling
 * keeps its pace at any frame rate.
 */
#include "world/baia.h"

#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

void baia::onFrame() {
  const float dt = Time::deltaTime();
  Mtex_ = Mtex_ + muveTex * dt;
  MBump_ = MBump_ + muveBump * dt;
  Material& m = *object().get<MeshVisual>()->material();
  m.setTextureOffset("_MainTex", Mtex_);
  m.setTextureOffset("_DetailAlbedoMap", MBump_);
}
