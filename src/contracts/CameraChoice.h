#pragma once

// The on-foot camera chosen in the settings, 0..2: the settings panel sets it when it
// saves, and the player's camera shows it.
struct CameraChoice {
  static inline int chosen = 0;
};
