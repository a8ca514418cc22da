#include "vehicles/NewSystemLight.h"

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

namespace {
constexpr float BlinkTick = 0.4f;  // s between two flips of an indicator
}

bool NewSystemLight::skipped(const meshlight& lamp) { return !lamp.mesh_ || lamp.mesh_->object().tag() == "broked"; }

void NewSystemLight::setLamp(const meshlight& lamp, const MaterialRef& m) {
  lamp.mesh_->setMaterialAt(static_cast<std::size_t>(lamp.MatINT), m);
}

void NewSystemLight::switchGroup(const std::vector<meshlight>& group, bool value) {
  for (const meshlight& lamp : group)
    if (!skipped(lamp)) setLamp(lamp, value ? lamp.On : lamp.Off);
}

// Also picks what released overlapping brake lamps show; every normal lamp broken keeps it.
void NewSystemLight::OkNormalLights(bool value) {
  for (const meshlight& lamp : NormalLights) {
    if (skipped(lamp)) continue;
    setLamp(lamp, value ? lamp.On : lamp.Off);
    BrakeOff_ = value ? BrakeOFF_true : BrakeOFF_false;
  }
}

void NewSystemLight::OkBack(bool value) { switchGroup(BackLights, value); }

void NewSystemLight::BrakeLightsOK(bool value) {
  for (const meshlight& lamp : BrakeLights) {
    if (skipped(lamp)) continue;
    setLamp(lamp, value ? lamp.On : (lamp.Overlap ? BrakeOff_ : lamp.Off));
  }
}

// The flag flips once per lamp, so two lamps of one side blink opposite each other.
TimedTask NewSystemLight::Arrow(float time, type type_) {
  ++started_;
  blinking_ = type_;
  float Ltime = 0, timeTic = 10;
  bool atv = false;
  std::vector<meshlight>& side = type_ == right ? flashRight : flashLeft;
  while (Ltime < time) {
    Ltime += Time::deltaTime();
    timeTic += Time::deltaTime();
    if (timeTic > BlinkTick) {
      timeTic = 0;
      for (const meshlight& lamp : side) {
        atv = !atv;
        setLamp(lamp, atv ? lamp.Off : lamp.On);
      }
    }
    co_await nextFrame();
  }
  for (std::vector<meshlight>* group : {&flashRight, &flashLeft})
    for (const meshlight& lamp : *group) {
      setLamp(lamp, lamp.Off);
      co_await nextFrame();
    }
  blinking_ = -1;
}
