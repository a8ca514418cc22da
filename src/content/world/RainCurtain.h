#pragma once
#include "core/render/Mesh.h"
#include "core/scene/Component.h"

// Falling rain as one mesh of pale streaks standing in front of the main camera: the
// curtain turns with the camera's heading and slides down at the drops' speed, wrapping
// every `height` metres, so it costs one blended draw a frame and nothing is rebuilt.
// Its object is on only while rain falls.
class RainCurtain : public Component {
 public:
  float fallSpeed = 13.0f;  // m/s
  float height = 9.0f;      // m after which the streak pattern repeats
  float below = 4.0f;       // m under the camera where the lowest whole pattern starts

  // The streaks: `count` in each repeat of the pattern, in a box `wide` across and from
  // `nearest` to `farthest` ahead, each `length` long and `width` wide.
  static MeshRef streaks(int count, float wide, float nearest, float farthest, float length, float width,
                         float height);

  void onLateFrame() override;

 private:
  float drop_ = 0.0f;  // m the curtain has slid within the current repeat
};
