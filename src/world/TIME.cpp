#include "world/TIME.h"

#include <nlohmann/json.hpp>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/math/Mathf.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "core/ui/UiText.h"

namespace {

constexpr float DayExposure = 1.8f;
constexpr float DayAmbient = 0.7f;
constexpr float NightAmbient = 0.4f;
constexpr float Reflection = 0.5f;
constexpr float SunDry = 1.2f;

float blend(float a, float b, float f) { return a + (b - a) * f; }
Rgba blend(const Rgba& a, const Rgba& b, float f) { return a + (b - a) * f; }

// Where x settles when every step blends it toward a by fa, then toward b by fb.
float settledBetween(float a, float fa, float b, float fb) {
  return ((1 - fb) * fa * a + fb * b) / (1 - (1 - fa) * (1 - fb));
}

}  // namespace

void TIME::onStart() {
  Real = ColorN;  // the fog starts at night and drifts toward the hour's colour
  intRefl = 0.2f;
  angulo = 100.0f;
  horas = 10.0f;
  GetRain_ = RandonRain();
  LimtThunder = static_cast<float>(Random::range(3, 9));
  registerProbes();
}

void TIME::onFrame() {
  applyEnvironment();
  if (isDayHour(horas))
    dayFrame();
  else
    nightFrame();
  SystemRotSun();
  MovingCloud();
  SystemRain();
  rainKey();
}

void TIME::applyEnvironment() {
  RenderSettings::fogColor = Real;
  RenderSettings::reflectionIntensity = intRefl;
  skybox->setFloat("_Exposure", exposure_);
}

void TIME::dayFrame() {
  moon->object().setActive(false);
  if (star->material()->color.a > 0) fadeAlpha(*star, -1);
  Day = true;
  Sun->setEnabled(true);
  const float f = Mathf::clamp01(timeTransition * 0.0001f);
  RenderSettings::ambientIntensity = blend(RenderSettings::ambientIntensity, DayAmbient, f);
  intRefl = blend(intRefl, Reflection, f);
  blendSun();
}

// Full sun until five in the afternoon, dimmed fast by rain; from five on it sets.
void TIME::blendSun() {
  float target = 0.0f;
  float f = Mathf::clamp01(timeTransition * 0.0001f);
  if (horas < 17.0f) {
    target = rain ? 0.0f : SunDry;
    if (rain) f = Mathf::clamp01(timeTransition * 0.001f);
  }
  Sun->intensity = blend(Sun->intensity, target, f);
}

void TIME::nightFrame() {
  moon->object().setActive(true);
  if (star->material()->color.a < 1) fadeAlpha(*star, 1);
  Day = false;
  Sun->setEnabled(false);
  const float f = Mathf::clamp01(timeTransition * 0.0001f);
  RenderSettings::ambientIntensity = blend(RenderSettings::ambientIntensity, NightAmbient, f);
  intRefl = blend(intRefl, Reflection, f);
}

void TIME::SystemRotSun() {
  const float dt = Time::deltaTime();
  TimeRotation_ += dt;
  if (angulo > 360.0f) {
    angulo = 0.0f;
    GetRain_ = RandonRain();  // a new day, a new rain hour
  }
  rotation = {angulo, 330.0f, 0.0f};
  if (TimeRotation_ > DelayTime) {
    angulo += speedRotation * dt;
    if (TimeRotation_ > DelayTime + 0.1f) TimeRotation_ = 0.0f;
  }
  object().setLocalEulerAngles(rotation);
  horas = hourOfAngle(angulo);
  textTIME->text = hourLabel(horas);
}

// Physics-step blends: fog colour and sky exposure follow the fixed step, not the frame rate.
void TIME::onPhysicsStep() {
  const float toDay = Mathf::clamp01(timeTransition * (rain ? 0.005f : 0.0001f));
  const float toNight = Mathf::clamp01(timeTransition * (rain ? 0.005f : 0.00005f));
  if (isDawnHour(horas)) {
    exposure_ = blend(exposure_, DayExposure, 0.001f);
    Real = blend(Real, ColorD, toDay);
  }
  if (isDayHour(horas)) {
    exposure_ = blend(exposure_, DayExposure, 0.005f);
    Real = blend(Real, ColorD, toDay);
  } else {
    exposure_ = blend(exposure_, 0.0f, 0.001f);
    Real = blend(Real, ColorN, toNight);
  }
}

void TIME::fadeAlpha(MeshVisual& visual, float direction) {
  visual.material()->color.a += direction * 0.2f * Time::deltaTime();
}

void TIME::setHour(float hour) {
  angulo = hour * 15.0f;
  horas = hourOfAngle(angulo);
}

void TIME::settle() {
  const bool day = isDayHour(horas);
  const float toDay = Mathf::clamp01(timeTransition * 0.0001f);
  const float toNight = Mathf::clamp01(timeTransition * 0.00005f);
  if (isDawnHour(horas)) {
    exposure_ = settledBetween(DayExposure, 0.001f, 0.0f, 0.001f);
    Real = blend(ColorN, ColorD, settledBetween(1.0f, toDay, 0.0f, toNight));
  } else {
    exposure_ = day ? DayExposure : 0.0f;
    Real = day ? ColorD : ColorN;
  }
  intRefl = Reflection;
  RenderSettings::ambientIntensity = day ? DayAmbient : NightAmbient;
  if (day) Sun->intensity = horas < 17.0f ? SunDry : 0.0f;
  star->material()->color.a = day ? 0.0f : 1.0f;
  applyEnvironment();
}

// The weather work fills these in; until then the sky stays dry.
int TIME::RandonRain() { return 0; }
void TIME::MovingCloud() {}
void TIME::SystemRain() {}
void TIME::SystemThunder() {}
void TIME::rainKey() {}

void TIME::onDestroy() { removeProbes(); }

// A scene torn down for the next one may skip onDestroy, so the probes hold the clock by
// a handle and read null once it has gone.
void TIME::registerProbes() {
  probeOwner_ = this;
  const Ref<TIME> self(this);
  ReportProbes::add("clock.hour", [self] { return self ? nlohmann::json(self->horas) : nlohmann::json(nullptr); });
  ReportProbes::add("clock.day", [] { return nlohmann::json(Day); });
  ReportProbes::add("clock.rain", [] { return nlohmann::json(rain); });
  DebugCommands::add("setHour", [self](const nlohmann::json& args) -> std::string {
    if (!self) return "setHour: there is no clock in this scene";
    if (!args.contains("hour") || !args["hour"].is_number()) return "setHour needs \"hour\", a number from 0 to 24";
    const float hour = args["hour"].get<float>();
    if (hour < 0 || hour > 24) return "setHour: \"hour\" must be from 0 to 24";
    self->setHour(hour);
    self->settle();
    return "";
  });
}

// A reloaded scene's clock may register before the old one goes: only the owner removes.
void TIME::removeProbes() {
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  for (const char* field : {"clock.hour", "clock.day", "clock.rain"}) ReportProbes::remove(field);
  DebugCommands::remove("setHour");
}
