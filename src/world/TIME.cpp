#include "world/TIME.h"

#include <nlohmann/json.hpp>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/audio/AudioChannel.h"
#include "core/input/Input.h"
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

int TIME::RandonRain() {
  static const std::vector<int> afternoon{13, 14, 15};
  static const std::vector<int> aroundIt{11, 12, 16, 17, 18};
  static const std::vector<int> morningEvening{7, 8, 9, 10, 19, 20, 21};
  static const std::vector<int> smallHours{0, 1, 2, 3, 4, 5, 6, 21};
  const int r = Random::range(0, 100);
  const std::vector<int>& hours = r < 60 ? afternoon : r < 85 ? aroundIt : r < 95 ? morningEvening : smallHours;
  return hours[static_cast<std::size_t>(Random::range(0, static_cast<int>(hours.size()) - 1))];
}

void TIME::MovingCloud() {
  const float step = 0.003f * Time::deltaTime();
  Mtex_ = {Mtex_.x + step, Mtex_.y + step};
  Cloud->material()->setTextureOffset("_MainTex", Mtex_);
}

void TIME::SystemRain() {
  IA_Rain = rainParticle->activeSelf();
  const float rainHour = static_cast<float>(GetRain_);
  if (horas > rainHour && horas < rainHour + 0.1f) {
    LimtRain_ = static_cast<float>(Random::range(60, 179));
    rain = true;
    rainingBranch();
  } else if (rain) {
    rainingBranch();
  } else {
    dryBranch();
  }
}

// The fair clouds fade out, the rain clouds fade in, and only under full rain clouds
// does rain fall and thunder roll.
void TIME::rainingBranch() {
  TimeRain_ += Time::deltaTime();
  if (TimeRain_ > LimtRain_) {
    rain = false;
    TimeRain_ = 0.0f;
  }
  down_ = false;
  if (up_) {
    if (cloudAlpha() < 1.0f) {
      fadeAlpha(*Cloud, 1);
    } else {
      rainParticle->setActive(true);
      SystemThunder();
    }
  } else if (cloudAlpha() > 0.0f) {
    fadeAlpha(*Cloud, -1);
  } else {
    swapClouds(Clouds.at(1));
    up_ = true;
  }
}

// The rain stops at once; the rain clouds fade out and the fair ones fade in.
void TIME::dryBranch() {
  up_ = false;
  if (down_) {
    if (cloudAlpha() < 1.0f) fadeAlpha(*Cloud, 1);
    return;
  }
  rainParticle->setActive(false);
  if (cloudAlpha() > 0.0f) {
    fadeAlpha(*Cloud, -1);
  } else {
    swapClouds(Clouds.at(0));
    down_ = true;
  }
}

float TIME::cloudAlpha() const { return Cloud->material()->color.a; }

void TIME::swapClouds(const MaterialRef& clouds) {
  clouds->color.a = 0.0f;
  Cloud->setMaterial(clouds);
}

// Three short flashes of the fog at the start of each period; the physics-step blend
// pulls it back at the rain rate.
void TIME::SystemThunder() {
  TimeThunder += Time::deltaTime();
  const bool flash = (TimeThunder > 0.0f && TimeThunder < 0.1f) || (TimeThunder > 0.3f && TimeThunder < 0.4f) ||
                     (TimeThunder > 0.7f && TimeThunder < 0.8f);
  if (flash) Real = Day ? Rgba{1, 1, 1, 1} : Rgba{0.5f, 0.5f, 0.5f, 1};
  if (TimeThunder > LimtThunder) {
    LimtThunder = static_cast<float>(Random::range(3, 9));
    TimeThunder = 0.0f;
    playThunder();
  }
}

// The claps alternate so the sound takes nothing from the game's dice.
void TIME::playThunder() {
  if (!thunderSound || thunderClips.empty()) return;
  thunderSound->clip = thunderClips[nextThunderClip_++ % thunderClips.size()];
  thunderSound->play();
}

void TIME::rainKey() {
  if (Input::getKeyDown("p")) startRain();
}

void TIME::startRain() {
  LimtRain_ = static_cast<float>(Random::range(60, 179));
  rain = true;
}

void TIME::onDestroy() { removeProbes(); }

// A scene torn down for the next one may skip onDestroy, so the probes hold the clock by
// a handle and read null once it has gone.
void TIME::registerProbes() {
  const Ref<TIME> self(this);
  ReportProbes::add(*this, "clock.hour", [self] { return self ? nlohmann::json(self->horas) : nlohmann::json(nullptr); });
  ReportProbes::add(*this, "clock.day", [] { return nlohmann::json(Day); });
  ReportProbes::add(*this, "clock.rain", [] { return nlohmann::json(rain); });
  DebugCommands::add(*this, "startRain", [self](const nlohmann::json& args) -> std::string {
    if (!self) return "startRain: there is no clock in this scene";
    if (DebugArgs a("startRain", args, {}); !a.ok()) return a.error();
    self->startRain();
    return "";
  });
  DebugCommands::add(*this, "setHour", [self](const nlohmann::json& args) -> std::string {
    if (!self) return "setHour: there is no clock in this scene";
    DebugArgs a("setHour", args, {"hour"});
    const float hour = a.number("hour", 0, 24);
    if (!a.ok()) return a.error();
    self->setHour(hour);
    self->settle();
    return "";
  });
}

// The probes and commands belong to the clock's scene, so a reloaded scene's clock keeps
// its own when the old one goes.
void TIME::removeProbes() {
  for (const char* field : {"clock.hour", "clock.day", "clock.rain"}) ReportProbes::remove(*this, field);
  DebugCommands::remove(*this, "setHour");
  DebugCommands::remove(*this, "startRain");
}
