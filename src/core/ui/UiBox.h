/*
 * Stores a rectangle as two corners and derives its measures from them.
 */
#pragma once
#include "core/math/Vec2.h"

// An axis-aligned rectangle, min at the bottom left.
struct UiBox {
  Vec2 min, max;

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Edges count as inside, so touching boxes share their border points.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // Scales about the origin, so the position changes too.
  UiBox scaled(float s) const { return {min * s, max * s}; }
};
