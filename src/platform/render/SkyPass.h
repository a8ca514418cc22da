#pragma once
#include "platform/render/Gl.h"

#include "platform/render/FrameCounters.h"
#include "platform/render/GlProgram.h"

struct Lighting;
struct ViewPass;

// The sky: its colours from the skybox material, drawn after the opaque meshes at the
// far plane, so only the pixels nothing covers pay for it.
class SkyPass {
 public:
  explicit SkyPass(FrameCounters& counters);
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  // The skybox's colours into the frame's lighting, when there is a skybox.
  static void readColours(Lighting& lighting);
  void draw(const ViewPass& pass, const Lighting& lighting);

 private:
  FrameCounters& counters_;
  GlProgram program_;
  GLuint emptyVao_ = 0;
};
