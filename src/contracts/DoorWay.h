#pragma once

// The way out through a car door: blocked by something solid, another car or a wall.
class DoorWay {
 public:
  virtual bool blocked() const = 0;
  virtual ~DoorWay() = default;
};
