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
    cam.setTag("MainCamera");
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

  // The template's car with its Vehicle swapped for one that logs its lamp switches.
  LampLogVehicle& lampLogCar(const Vec3& at = {0, 0.5f, 0}) {
    Scene::BuildScope scope(*scene);
    Vehicle& made = car(CarSedanPath, at);
    made.setEnabled(false);
    auto& log = made.object().add<LampLogVehicle>();
    log.WheelForwardLeft = made.WheelForwardLeft;
    log.WheelForwardRight = made.WheelForwardRight;
    log.WheelBackLeft = made.WheelBackLeft;
    log.WheelBackRight = made.WheelBackRight;
    log.LightFlare = made.LightFlare;
    log.aro = made.aro;
    log.maxSpeed = made.maxSpeed;
    log.VFXdrift_forwardLeft = made.VFXdrift_forwardLeft;
    log.VFXdrift_forwardRight = made.VFXdrift_forwardRight;
    log.VFXdrift_backLeft = made.VFXdrift_backLeft;
    log.VFXdrift_backRight = made.VFXdrift_backRight;
    log.IdleSound = made.IdleSound;
    log.RunningSound = made.RunningSound;
    log.SpeedSound = made.SpeedSound;
    log.Drift = made.Drift;
    log.ReverseSound = made.ReverseSound;
    log.StartSound = made.StartSound;
    log.atvLights = true;
    return log;
  }

  static std::vector<PhysicsWheel*> wheels(const Vehicle& v) {
    return {&*v.WheelForwardLeft.wheelCollider, &*v.WheelForwardRight.wheelCollider,
            &*v.WheelBackLeft.wheelCollider, &*v.WheelBackRight.wheelCollider};
  }
  static std::vector<TrailEmitter*> trails(const Vehicle& v) {
    return {&*v.VFXdrift_forwardLeft, &*v.VFXdrift_forwardRight, &*v.VFXdrift_backLeft, &*v.VFXdrift_backRight};
  }
  static float forwardSpeed(const Vehicle& v) { return Vec3::dot(v.rb->velocity, v.object().forward()); }
};
