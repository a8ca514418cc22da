#pragma once
#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/physics/FrictionCurve.h"
#include "contracts/DriverSeat.h"
#include "contracts/RoadCar.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class InputVehicleManager;
class NewSystemLight;
class ObjColliderCar;
class PhysicsWheel;
class Pool;
class RigidBody;
class SceneObject;
class TrailEmitter;

// Every car of the city: parked, driven by the player (`ATV`) or by an AI driver (`IA`).
// Once per physics step it turns the driver's pedals and steering into steering angles,
// motor torque, a forward push, brakes and rear grip; it keeps a smoothed forward speed,
// draws skid trails, mixes the engine sounds and switches the lamp groups.
class Vehicle : public Component, public DriverSeat, public RoadCar {
 public:
  struct Wheel {
    Ref<SceneObject> wheelTransform;   // the visible wheel
    Ref<PhysicsWheel> wheelCollider;   // the simulated wheel
  };
  enum typePlate { _number = 0, _letter = 1 };

  Ref<SceneObject> pivo;  // front reference point the AI measures from
  bool ATV = false;       // the player drives
  bool IA = false;        // an AI driver drives
  bool Bus = false;       // retired with the bus distances
  bool NoDown = false;    // never retired or swapped for a low-detail car

  Ref<RigidBody> rb;
  Wheel WheelForwardLeft, WheelForwardRight, WheelBackLeft, WheelBackRight;

  float speed = 1000.0f;       // motor torque scale, N·m per unit of pedal per second of step
  float maxSpeed = 25.0f;      // m/s: no push at or above it
  float torque_start = 12.0f;  // m/s² of push per unit of pedal at standstill
  float torque_end = 2.0f;     // m/s² of push from 10 m/s up to maxSpeed

  float velocity = 0.0f;                 // m/s, smoothed signed forward speed
  Vec3 CenterOfMass{0, -0.5f, -0.3f};    // m, added to the body's own centre of mass
  Ref<SceneObject> mybrake;              // the brake area the car carries itself
  Ref<SceneObject> LightFlare;           // lamp glows: active while somebody drives
  Ref<SceneObject> MyLow;                // the low-detail car this one replaced
  Ref<SceneObject> BusreverseSound;      // optional reversing beeper
  Ref<NewSystemLight> Lights;
  std::string numberPlate;               // seven characters, drawn before the first frame
  int _Color = 0;                        // paint index
  bool atvLights = false;                // the car switches its lamps through Lights

  Ref<SceneObject> target;               // the AI's waypoint
  float distance = 0.0f;                 // m from pivo to target
  float IA_Acceleration = 0.0f;          // the AI's pedal, -0.1..0.1
  float IA_Direction = 0.0f;             // the AI's steering, -1..1
  Ref<ObjColliderCar> ColliderForward, ColliderBack;
  bool atvStopTraffic = false;           // held at a blocked waypoint; no starting push
  bool bus = false;                      // never turns off at junctions
  Ref<SceneObject> DriverMan;            // the figure in the driver's seat
  void seatDriver(SceneObject* driver) override;
  float roadSpeed() const override { return velocity; }
  SceneObject* driver() const override;
  void halt() override;
  float timeBrake = 0.0f;                // s left of a forced slow-down

  float aro = 0.35f;                     // m below each wheel centre where its skid trail runs
  Ref<TrailEmitter> VFXdrift_forwardLeft, VFXdrift_forwardRight, VFXdrift_backLeft, VFXdrift_backRight;
  Ref<AudioChannel> IdleSound, RunningSound, SpeedSound, Drift, ReverseSound;
  Ref<AudioChannel> StartSound;          // its object is active while somebody drives
  float RunningSoundMaxVolume = 1.0f;    // 0..1
  float ReverseSoundMaxVolume = 0.5f;    // 0..1

  // Slow-down request of a brake area.
  void CurveBrake();
  void Brake();

  // One character of a plate: a digit or a letter, each with equal chance.
  static char RandomPlate(typePlate kind);
  // Cars active in the scene now.
  static int activeCount() { return activeCount_; }
  // Cars active now that belong to the traffic: AI-driven, or made from a low-detail car.
  // Parked cars placed with the city are not counted.
  static int trafficCount();
  bool isTraffic() const { return IA || MyLow; }

  // A pooled copy put away after a hand-over: back to the state its template made, so
  // the next hand-out is a fresh car (its AI start runs again when it comes on).
  void resetForReuse();
  // The player drove it since it was made or last reset.
  bool playerDrove() const { return playerDrove_; }
  // Whether this car, as traffic placed at `at` with `camera` watching, would be retired
  // at its first physics step (out of view and beyond its retiring distance).
  bool wouldRetireAt(const SceneObject& camera, const Vec3& at) const;

  bool callOperation(std::string_view name) override;
  void onCreate() override;
  void onActivate() override;
  void onDeactivate() override;
  void onStart() override;
  void onPhysicsStep() override;
  void onLateFrame() override;

  // Read-outs for tests and tools.
  float smoothedSteering() const { return m_SmoothedSteeringInput_; }
  float localTorque() const { return Localtorque_; }
  bool isDrifting() const { return IsDrifting_; }
  float timeDrift() const { return time_drift_; }
  bool brakeLampsOn() const { return blockBrake_; }
  bool normalLampsOn() const { return blockNormal_; }
  bool backLampsOn() const { return blockBack_; }
  const FrictionCurve& brakeHandLeft() const { return BrakeHandLeft_; }
  const FrictionCurve& brakeHandRight() const { return BrakeHandRight_; }
  float gasBrake() const { return gasBrake_; }  // s the AI keeps braking
  float timeBack() const { return timeback_; }          // s left of the back-up pulse
  float timeCorner() const { return timecorner_; }      // s before the AI may turn off again
  float timeImpactBack() const { return time_ImpactBack_; }  // s the AI does not back up after a hit from behind
  bool polaryAlert() const { return PolaryAlert_; }     // already blinked for this turn

 protected:
  // Where the lamps (through Lights), the AI, the sensors, the pools and the low-detail
  // swap plug in; tests watch them here.
  virtual void BrakeLightsOK(bool on);
  virtual void OkNormalLights(bool on);
  virtual void OkBack(bool on);
  virtual void System_IA();
  virtual void SystemDistance();
  virtual void InstanceLowMotorist();
  virtual void setSensorsActive(bool on);
  virtual void takeDriverPool();

 private:
  bool retiresOutOfView(const SceneObject& camera, const Vec3& at) const;
  void slowDownForBrakeArea();
  void Instance_LowVehicle();
  void retire();
  void SystemTraffic();
  void countDownAITimers();
  void steerAndDrive();
  void backUp(float angle);
  void driveOn();
  bool passedTarget() const;
  bool outOfPatience();
  void reachWaypoint();
  void chooseNextWaypoint();
  void turnOff(const Ref<SceneObject>& next, int side);
  void reactToSensors();
  float AngleDifference(const SceneObject& _look, const SceneObject& _target) const;
  bool Look(float value) const;
  void smoothVelocity();
  void stepPlayer();
  void stepAI();
  void stepParked();
  void steerToward(float target);
  void FixedWheel();
  void UpdateWheelFromCollider(const Wheel& wheel);
  void poseAllWheels();
  void Torque();
  void SystemAudioBus();
  void brake();
  template <class Pedal>
  void drive(Pedal pedal);
  void writeRearFriction();
  void SystemBrake(bool on);
  void SystemNormal(bool on);
  void SystemBack(bool on);
  void SystemDrift();
  void skids(bool braking);
  bool GetDrift(const Wheel& wheel, bool braking) const;
  void mixSounds(bool braking);
  void silence();
  bool brakeSignal();
  float pedalValue();
  float forwardSpeed() const;
  float bodySpeed() const;
  void drawPlate();
  static void registerProbes();

  Ref<InputVehicleManager> input_;
  float m_SmoothedSteeringInput_ = 0.0f;
  float Localtorque_ = 0.0f;
  FrictionCurve BrakeHandLeft_, BrakeHandRight_;
  Ref<SceneObject> CamPosition_;
  Ref<Pool> PoolNpcLowDriver_;
  float timeback_ = 0.0f, timecorner_ = 0.0f, gasBrake_ = 0.0f, time_ImpactBack_ = 0.0f;
  bool PolaryAlert_ = false;
  float timeWaitTraffic_ = 0.0f;  // s standing with traffic in front, not held by a light
  float patience_ = 0.0f;         // s this wait may last before the car backs out
  bool blockBrake_ = false, blockNormal_ = false, blockBack_ = false;
  bool IsDrifting_ = false;
  float time_drift_ = 0.0f;
  bool counted_ = false;
  bool playerDrove_ = false;
  bool restartOnActivate_ = false;  // reset for reuse: the next activation starts it afresh
  void startTraffic();

  static inline int activeCount_ = 0;
  static std::vector<Vehicle*>& active();
};
