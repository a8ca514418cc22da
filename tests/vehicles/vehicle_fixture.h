#pragma once
#include <string>
#include <vector>

#include "../physics/physics_fixture.h"
#include "content/vehicles/CarTemplates.h"
#include "core/Resources.h"
#include "core/audio/AudioChannel.h"
#include "core/input/Input.h"
#include "core/math/Quat.h"
#include "core/physics/PhysicsWheel.h"
#include "core/render/TrailEmitter.h"
#include "core/time/Random.h"
#include "player/ClickFixe.h"
#include "player/InputVehicleManager.h"
#include "vehicles/Vehicle.h"

// A car that writes down what it sends to its lamps.
class LampLogVehicle : public Vehicle {
 public:
  std::vector<std::string> sent;

 protected:
  void BrakeLightsOK(bool on) override { sent.push_back(std::string("brake:") + (on ? "on" : "off")); }
  void OkNormalLights(bool on) override { sent.push_back(std::string("normal:") + (on ? "on" : "off")); }
  void OkBack(bool on) override { sent.push_back(std::string("back:") + (on ? "on" : "off")); }
};

// An AI car without its driver: the test sets the pedal and the steering.
class HandPedalVehicle : public Vehicle {
 protected:
  void System_IA() override {}
};

// A flat floor, a main camera with the in-car pedals and their buttons, and the car
// templates. One frame of 0.02 s is one physics step.
struct VehicleTest : PhysicsTest {
  InputVehicleManager* pedals = nullptr;
  ClickFixe *go = nullptr, *brakeButton = nullptr, *back = nullptr, *left = nullptr, *right = nullptr;

  void SetUp() override {
    PhysicsTest::SetUp();
    Input::reset();
    Random::seed(11);
    registerCarTemplates();
    floor(600);
    SceneObject& cam = object("Main Camera", {0, 5, -12});
    cam.tag = "MainCamera";
    pedals = &cam.add<InputVehicleManager>();
    go = &button("go");
    brakeButton = &button("brake");
    back = &button("back");
    left = &button("left");
    right = &button("right");
    pedals->go = go;
    pedals->brake = brakeButton;
    pedals->back = back;
    pedals->left = left;
    pedals->right = right;
  }

  ClickFixe& button(const std::string& name) { return scene->create(name).add<ClickFixe>(); }

  Vehicle& car(const std::string& path = CarSedanPath, const Vec3& at = {0, 0.5f, 0}, float yaw = 0) {
    Ref<SceneObject> root = Resources::instantiate(path, *scene, at, Quat::euler(0, yaw, 0));
    return *root->get<Vehicle>();
  }

  // The template's car with its Vehicle swapped for one of class V with the same designer values.
  template <class V>
  V& swappedCar(const Vec3& at) {
    Scene::BuildScope scope(*scene);
    Vehicle& made = car(CarSedanPath, at);
    made.setEnabled(false);
    auto& v = made.object().add<V>();
    v.pivo = made.pivo;
    v.WheelForwardLeft = made.WheelForwardLeft;
    v.WheelForwardRight = made.WheelForwardRight;
    v.WheelBackLeft = made.WheelBackLeft;
    v.WheelBackRight = made.WheelBackRight;
    v.LightFlare = made.LightFlare;
    v.aro = made.aro;
    v.maxSpeed = made.maxSpeed;
    v.VFXdrift_forwardLeft = made.VFXdrift_forwardLeft;
    v.VFXdrift_forwardRight = made.VFXdrift_forwardRight;
    v.VFXdrift_backLeft = made.VFXdrift_backLeft;
    v.VFXdrift_backRight = made.VFXdrift_backRight;
    v.IdleSound = made.IdleSound;
    v.RunningSound = made.RunningSound;
    v.SpeedSound = made.SpeedSound;
    v.Drift = made.Drift;
    v.ReverseSound = made.ReverseSound;
    v.StartSound = made.StartSound;
    v.ColliderForward = made.ColliderForward;
    v.ColliderBack = made.ColliderBack;
    v.mybrake = made.mybrake;
    v.Lights = made.Lights;
    return v;
  }

  // The template's car with its Vehicle swapped for one that logs its lamp switches.
  LampLogVehicle& lampLogCar(const Vec3& at = {0, 0.5f, 0}) {
    LampLogVehicle& log = swappedCar<LampLogVehicle>(at);
    log.atvLights = true;
    return log;
  }
  // A car whose AI pedal and steering the test sets by hand.
  HandPedalVehicle& handCar(const Vec3& at = {0, 0.5f, 0}) { return swappedCar<HandPedalVehicle>(at); }

  static std::vector<PhysicsWheel*> wheels(const Vehicle& v) {
    return {&*v.WheelForwardLeft.wheelCollider, &*v.WheelForwardRight.wheelCollider,
            &*v.WheelBackLeft.wheelCollider, &*v.WheelBackRight.wheelCollider};
  }
  static std::vector<TrailEmitter*> trails(const Vehicle& v) {
    return {&*v.VFXdrift_forwardLeft, &*v.VFXdrift_forwardRight, &*v.VFXdrift_backLeft, &*v.VFXdrift_backRight};
  }
  static float forwardSpeed(const Vehicle& v) { return Vec3::dot(v.rb->velocity, v.object().forward()); }
};
