#pragma once

class SceneObject;

// A car's driver's seat: who drives the car now (null: nobody).
class DriverSeat {
 public:
  virtual void seatDriver(SceneObject* driver) = 0;
  virtual ~DriverSeat() = default;
};
