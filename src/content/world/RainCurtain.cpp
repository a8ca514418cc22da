#include "content/world/RainCurtain.h"

#include <cmath>
#include <cstdint>

#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "traffic/CameraView.h"

namespace {
// The same streaks every time: the rain never touches the game's random stream.
struct Sprinkle {
  std::uint32_t state = 0x2545f491u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xffffff) / static_cast<float>(0xffffff);
  }
};
}  // namespace

MeshRef RainCurtain::streaks(int count, float wide, float nearest, float farthest, float length, float width,
                             float height) {
  auto mesh = std::make_shared<Mesh>();
  const auto quad = Mesh::quad();
  Sprinkle dice;
  const Quat slant = Quat::euler(0, 0, 4.0f);  // the wind leans the drops a little
  for (int i = 0; i < count; ++i) {
    // More streaks near the camera, where the player sees them best.
    const float ahead = nearest + (farthest - nearest) * dice.next() * dice.next();
    const Vec3 at{(dice.next() - 0.5f) * wide * (0.3f + ahead / farthest), dice.next() * height, ahead};
    for (float repeat : {0.0f, height})
      mesh->append(*quad, at + Vec3{0, repeat, 0}, slant, {width, length, 1});
  }
  mesh->markChanged();
  return mesh;
}

void RainCurtain::onLateFrame() {
  const SceneObject* cam = scene().mainCamera();
  if (!cam) return;
  drop_ = std::fmod(drop_ + fallSpeed * Time::deltaTime(), height);
  object().setPositionAndRotation(cam->position() - Vec3{0, below + drop_, 0}, Quat::euler(0, viewHeading(*cam), 0));
}
