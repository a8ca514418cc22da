#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"

#include "core/scene/Component.h"

class SceneObject;

// How busy the street looks: the moving cars and the people on foot inside the main
// camera's picture and within `reach` metres of it, low and full detail. It reads the pools'
// lists of active objects and the class index of the full cars and pedestrians when the
// report asks, so it costs what is alive and nothing per frame.
class ViewCensus : public Component {
 public:
  float reach = 120.0f;          // m from the camera
  float movingSpeed = 1.0f;      // m/s a full car must make to count as moving

  struct Counts {
    int cars = 0, carsFull = 0;
    int people = 0, peopleFull = 0;
    float nearestCar = -1.0f;    // m from the player to the nearest moving car, -1 with none
  };
  // Counted afresh once a frame, when first asked.
  const Counts& count() const;

  void onCreate() override;

 private:
  bool inView(const SceneObject& cam, const Vec3& at) const;
  Counts countNow() const;

  mutable std::vector<Vec3> seen_;  // cars counted so far this time
  mutable Counts counts_;
  mutable long countedFrame_ = -1;
};
