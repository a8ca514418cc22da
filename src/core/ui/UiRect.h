#pragma once
#include "core/math/Vec2.h"
#include "core/ui/UiBox.h"
#include "core/ui/UiComponent.h"

class Camera;
class Canvas;

// Where a piece of the overlay sits, relative to the rectangle of its parent object (or
// the whole canvas). Anchors are fractions of the parent's rectangle; the pivot is a
// fraction of this one. Canvas units, y up.
class UiRect : public UiComponent {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;           // canvas units from the anchors' reference point to the pivot
  Vec2 sizeDelta{100.0f, 100.0f};  // canvas units added to the anchors' span (the size when they meet)
  float rotation = 0.0f;           // degrees counter-clockwise about the centre, drawing only
  bool ignoreSafeArea = false;     // a child of a canvas laid out over the whole screen (a veil)

  // Sets anchors, pivot, position and size in one go (builders).
  UiRect& place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
  UiRect& stretch(Vec2 min = {0, 0}, Vec2 max = {1, 1}, Vec2 inset = {0, 0});

  // This rectangle in canvas units (origin at the canvas's bottom left).
  UiBox rect() const;
  // The same in screen pixels (origin at the screen's bottom left).
  UiBox screenRect() const;
  Vec2 size() const { return rect().size(); }
  bool containsScreenPoint(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }

  // A screen point in canvas units relative to the pivot. The camera is the one that saw
  // the touch; an overlay canvas needs none. False when there is no canvas to measure in.
  bool screenPointToLocal(Vec2 screenPoint, const Camera* camera, Vec2& local) const;
  // Moves the pivot onto a screen point by changing anchoredPosition.
  void setScreenPosition(Vec2 screenPoint);
  // Where the pivot is on the screen.
  Vec2 screenPosition() const;

  Canvas* canvas() const;
  float scaleFactor() const;

 private:
  UiBox parentRect() const;
};
