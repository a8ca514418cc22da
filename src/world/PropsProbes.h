#pragma once

// The world props in run reports: "world.polesDown" (poles lying in the street now) and
// "world.propsMoved" (pushable props away from their place now).
class PropsProbes {
 public:
  static void registerOnce();
};
