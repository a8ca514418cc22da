#pragma once

class Scene;

// An engine service behind the scene (physics, navigation, animation, input, render,
// audio). The scene holds plain data; each service reads and writes it at its phase.
class Service {
 public:
  virtual ~Service() = default;
  virtual const char* name() const = 0;

  // A loaded scene waits to take over: a service may start its work for it (a navmesh on
  // a worker) and adopt the result at attach. A windowed run holds the take-over, drawing
  // the loading scene meanwhile, until every service is prepared; a headless run takes
  // over in the frame the load finishes, so runs stay reproducible.
  virtual void prepare(Scene& incoming) {}
  virtual bool prepared(const Scene& incoming) const { return true; }
  // How much of that work is done, 0..1, so the loading bar keeps moving while it runs.
  virtual float preparedShare(const Scene& incoming) const { return prepared(incoming) ? 1.0f : 0.0f; }
  virtual void attach(Scene& scene) {}    // a scene became the running one
  virtual void detach(Scene& scene) {}    // the running scene is about to go
  virtual void processInput(Scene& scene) {}             // phase 1
  virtual void stepPhysics(Scene& scene, float dt) {}    // phase 3, after the step hooks
  virtual void afterFrame(Scene& scene, float dt) {}     // phase 4, after the frame hooks
  virtual void animate(Scene& scene, float dt) {}        // phase 6
  virtual void present(Scene& scene) {}                  // phase 9, skipped headless
};
