#pragma once
#include "core/math/Rgba.h"
#include "core/scene/Component.h"

// A camera's lens. The object tagged "MainCamera" with one of these is the player's view;
// others can draw into a texture (targetTexture >= 0).
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;      // metres
  float farClip = 1000.0f;    // metres
  float dutch = 0.0f;         // roll of the lens, degrees
  Rgba background{0.5f, 0.6f, 0.7f, 1.0f};
  int targetTexture = -1;     // render target id, -1 for the screen
  int targetWidth = 256, targetHeight = 256;
  int depth = 0;              // lower draws first
  unsigned cullingMask = ~0u; // bit i set: draws visuals of layer i
  // A camera drawing into a texture redraws it every this many frames; between, the
  // texture keeps its last picture (a map can well run at half the game's rate).
  int redrawEvery = 1;
  // Which of those frames: cameras at the same rate in other phases share out the work
  // (the room windows draw between the map's frames).
  int redrawPhase = 0;
  // Things whose picture would be smaller than this many pixels in radius are left out
  // (a map seen from high above need not draw wheels and faces); 0 draws all.
  float minPixelRadius = 0.0f;
  // Whether the sky and its layers (clouds, stars) are drawn; a camera looking straight
  // down on the city never sees them.
  bool drawsSky = true;
};
