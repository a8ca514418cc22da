#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Service.h"
#include "core/scene/Scene.h"
#include "platform/render/FrameCounters.h"

class Camera;

// Draws the running scene with OpenGL 3.3 core: cameras with a target texture first,
// then the main camera with its screen effects, then the canvas's draw list. Needs a
// current GL context at present(); it makes its GL objects on the first frame. Never
// installed headless.
class RenderService : public Service, private SceneObserver {
 public:
  RenderService();
  ~RenderService() override;
  const char* name() const override { return "render"; }

  void attach(Scene& scene) override;
  void detach(Scene& scene) override;
  void present(Scene& scene) override;

  // The last presented frame, bottom row first, four bytes a pixel.
  std::vector<std::uint8_t> readPixels(int& width, int& height);
  // Waits until the GPU has finished the frames asked so far (benchmarks).
  void finish();
  // Frees the GL objects; call while the context is still current.
  void releaseGl();
  // Draw calls of the last frame (shadows, meshes, sky, sprites, effects and canvas).
  int drawCalls() const;
  // The last frame's counts (the report's "render.*" fields).
  const FrameCounters& counters() const;
  // False once the renderer met a GL failure it reported (shaders, targets).
  bool healthy() const { return healthy_; }

 private:
  struct Impl;
  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;

  std::unique_ptr<Impl> impl_;
  Scene* scene_ = nullptr;
  bool healthy_ = true;
};
