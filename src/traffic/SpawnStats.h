#pragma once

class SceneObject;

// What the crowd and traffic spawners have done since the city opened, for the run
// report and the tour's summary line.
struct SpawnStats {
  long carsLow = 0;         // low-detail cars placed by spawners
  long busesLow = 0;        // low-detail buses placed
  long walkersLow = 0;      // low-detail walkers placed
  long carsHandedOver = 0;  // low-detail cars that became full cars
  long carsDropped = 0;     // low-detail cars that vanished because nine full cars were about
  long carsVanished = 0;    // low-detail cars that left the view where a full car would retire at once
  long walkersHandedOver = 0;  // low-detail walkers replaced by full pedestrians
  long driversSwapped = 0;  // driver figures replaced by full seated pedestrians
  long carsRetired = 0;     // full cars destroyed out of view
  long carsTurnedBack = 0;  // full cars that became their low-detail car again

  static SpawnStats& get();
  static void reset();
  // Adds the spawn.* fields to the run report; the live-object count is read from the
  // scene `anchor` lives in.
  static void registerProbes(SceneObject& anchor);
};
