#pragma once

// Whoever sits at the wheel and can be pulled out when the player takes the car: the
// door asks it to get out and never asks who it is.
class SeatOccupant {
 public:
  virtual void ExitingCar() = 0;
  virtual ~SeatOccupant() = default;
};
