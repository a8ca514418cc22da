#pragma once

// The size of what the game draws into, in pixels. The window keeps it current; headless
// runs keep the reference size of the canvas.
class Screen {
 public:
  static inline int width = 1920;
  static inline int height = 1080;
  static inline float dpi = 96.0f;
  // Pixels along each edge that a notch, rounded corners or the system's gesture bar may
  // hide (the phone says; 0 on a desktop). Canvases that fit the safe area keep out of them.
  static inline float safeLeft = 0.0f, safeRight = 0.0f, safeTop = 0.0f, safeBottom = 0.0f;

  // The largest side, in pixels, the game draws at: a sane bound (an 8K display fits) and,
  // once a window is open, no more than what its GPU can make.
  static constexpr int largestSide = 8192;
  static inline int drawableSide = largestSide;
  static void limitDrawableSide(int side) {
    if (side > 0 && side < drawableSide) drawableSide = side;
  }
};
