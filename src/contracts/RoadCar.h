#pragma once

class SceneObject;

// A car as the street furniture and the map's edge meet it: how fast it goes, who drives
// it, and stopping it dead where it is put back.
class RoadCar {
 public:
  virtual float roadSpeed() const = 0;  // m/s forward
  virtual SceneObject* driver() const = 0;
  virtual void halt() = 0;
  virtual ~RoadCar() = default;
};
