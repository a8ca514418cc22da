#pragma once

// What one frame cost the graphics card, counted as it is drawn.
struct FrameCounters {
  int drawCalls = 0;
};
