#pragma once
#include <memory>
#include <vector>

#include "core/Service.h"

class Scene;

// The frame loop. One frame, in order: input; starts; as many fixed physics steps as
// game time allows (step hooks, then the physics service); frame hooks; delayed calls
// and timed tasks; animation; late hooks; destruction and scene hand-over; present.
class Runtime {
 public:
  Runtime();
  ~Runtime();

  void addService(std::unique_ptr<Service> service);
  template <class T>
  T* service() const {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Makes scene the running one at once (used at start and by tests).
  void setScene(std::unique_ptr<Scene> scene);
  Scene* scene() const { return scene_.get(); }

  // Runs one frame of realDt seconds of real time.
  void frame(float realDt);
  void setPresenting(bool on) { presenting_ = on; }

  long frames() const { return frames_; }
  long physicsSteps() const { return physicsSteps_; }

 private:
  void stepPhysics();
  bool swapSceneIfReady();

  std::vector<std::unique_ptr<Service>> services_;
  std::unique_ptr<Scene> scene_;
  const Scene* preparing_ = nullptr;  // the loaded scene the services were told of
  float accumulator_ = 0.0f;
  long frames_ = 0;
  long physicsSteps_ = 0;
  bool presenting_ = false;
};
