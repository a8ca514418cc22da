#pragma once

// The size of what the game draws into, in pixels. The window keeps it current; headless
// runs keep the reference size of the canvas.
class Screen {
 public:
  static inline int width = 1920;
  static inline int height = 1080;
  static inline float dpi = 96.0f;
};
