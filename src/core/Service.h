#pragma once

class Scene;

// An engine service behind the scene (physics, navigation, animation, input, render,
// audio). The scene holds plain data; each service reads and writes it at its phase.
class Service {
 public:
  virtual ~Service() = default;
  virtual const char* name() const = 0;

  virtual void attach(Scene& scene) {}    // a scene became the running one
  virtual void detach(Scene& scene) {}    // the running scene is about to go
  virtual void processInput(Scene& scene) {}             // phase 1
  virtual void stepPhysics(Scene& scene, float dt) {}    // phase 3, after the step hooks
  virtual void afterFrame(Scene& scene, float dt) {}     // phase 4, after the frame hooks
  virtual void animate(Scene& scene, float dt) {}        // phase 6
  virtual void present(Scene& scene) {}                  // phase 9, skipped headless
};
