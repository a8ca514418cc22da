/*
 * Runs one scene and its services a frame at a time. The clocks are set first, since the hooks,
 * physics steps and services that follow work from them; a loaded scene may take over only near
 * the frame's end. Services are called in the order they were added, and are detached from a scene
 * while it still exists.
 */
#include "core/Runtime.h"

#include <algorithm>

#include "core/SceneManager.h"
#include "core/scene/DrawnPoses.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

Runtime::Runtime() = default;

Runtime::~Runtime() {
  if (scene_)
    for (auto& s : services_) s->detach(*scene_);
  scene_.reset();
  services_.clear();
}

void Runtime::addService(std::unique_ptr<Service> service) {
  if (scene_) service->attach(*scene_);
  services_.push_back(std::move(service));
}

void Runtime::setScene(std::unique_ptr<Scene> scene) {
  if (scene_)
    for (auto& s : services_) s->detach(*scene_);
  DrawnPoses::clear();
  scene_ = std::move(scene);
  Scene::setCurrent(scene_.get());
  if (scene_)
    for (auto& s : services_) s->attach(*scene_);
}

void Runtime::frame(float realDt) {
  if (!scene_) return;
  // This reference is good only until swapSceneIfReady, which may free the scene; code after it
  // goes through scene_.
  Scene& scene = *scene_;
  realDt = std::clamp(realDt, 0.0f, Time::maximumDeltaTime);
  Time::unscaledDeltaTime_ = realDt;
  Time::deltaTime_ = realDt * Time::timeScale;
  Time::unscaledTime_ += realDt;
  Time::time_ += Time::deltaTime_;
  ++Time::frameCount_;
  DrawnPoses::beginFrame();

  for (auto& s : services_) s->processInput(scene);
  scene.runStarts();
  stepPhysics();
  scene.runFrameHooks();
  for (auto& s : services_) s->afterFrame(scene, Time::deltaTime_);
  scene.runDelayedCallsAndTasks();
  for (auto& s : services_) s->animate(scene, Time::deltaTime_);
  scene.runLateHooks();
  scene.flushDestroyed();
  SceneManager::advanceLoads();
  // A scene that takes over is first shown once its starts and its camera rig have run,
  // in the next frame; until then the screen keeps the last picture.
  const bool tookOver = swapSceneIfReady();
  if (presenting_ && scene_ && !tookOver) {
    DrawnPoses::show();
    for (auto& s : services_) s->present(*scene_);
    DrawnPoses::hide();
  }
  ++frames_;
}

void Runtime::stepPhysics() {
  Scene& scene = *scene_;
  accumulator_ += Time::deltaTime_;
  // The steps of this frame cover the game time up to the frame's own time.
  double stepTime = Time::time_ - accumulator_;
  int steps = 0;
  // The small slack lets a step run when rounding leaves the sum just short of a full one.
  while (accumulator_ + 1e-6f >= Time::fixedDeltaTime && steps++ < Time::maximumStepsPerFrame) {
    accumulator_ -= Time::fixedDeltaTime;
    DrawnPoses::beginStep();
    stepTime += Time::fixedDeltaTime;
    Time::fixedTime_ = stepTime;
    Time::inPhysicsStep_ = true;
    scene.runPhysicsHooks();
    for (auto& s : services_) s->stepPhysics(scene, Time::fixedDeltaTime);
    Time::inPhysicsStep_ = false;
    ++physicsSteps_;
  }
  // Time beyond one step is dropped after the step limit is hit, and a remainder just below zero
  // becomes 0. With steps of 0.02, 0.045 gathered runs two and leaves 0.005, a fraction of 0.25.
  accumulator_ = std::clamp(accumulator_, 0.0f, Time::fixedDeltaTime);
  Time::stepFraction_ = accumulator_ / Time::fixedDeltaTime;
  DrawnPoses::blend(Time::stepFraction_);
}

bool Runtime::swapSceneIfReady() {
  Scene* next = SceneManager::readyScene();
  if (!next) return false;
  // Called again each frame while services get ready, so prepare runs only when the waiting scene
  // changes. Without presenting, nothing is waited for.
  if (preparing_ != next) {
    preparing_ = next;
    for (auto& s : services_) s->prepare(*next);
  }
  if (presenting_) {
    float share = 1.0f;
    for (auto& s : services_) share = std::min(share, s->preparedShare(*next));
    SceneManager::noteServicesPrepared(share);
    for (auto& s : services_)
      if (!s->prepared(*next)) return false;
  }
  // Cleared so that a later scene at the same address is prepared too.
  preparing_ = nullptr;
  setScene(SceneManager::takeReadyScene());
  return true;
}
