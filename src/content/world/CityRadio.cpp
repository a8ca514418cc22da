/*
 * Builds one looping, non-spatial channel and the radio that drives it, gives the radio its city,
 * car and rain sounds, and links the panel's music slider, looked up once here.
 */
#include "content/world/CityRadio.h"

#include <cstdio>

#include "content/sounds/GameSounds.h"
#include "core/audio/AudioChannel.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "menus/GraphicSystem.h"
#include "world/SystemRadio.h"

SystemRadio& buildCityRadio(Scene& scene) {
  Scene::BuildScope scope(scene);
  SceneObject& o = scene.create("Radio");
  auto& channel = o.add<AudioChannel>();
  channel.spatial = false;
  channel.loop = true;
  channel.volume = 0.0f;  // the first sound fades in
  auto& radio = o.add<SystemRadio>();
  radio.Audio = &channel;
  radio.AudioCity = GameSounds::get(GameSounds::CityAmbience);
  radio.AudioCar = GameSounds::get(GameSounds::RadioStation);
  radio.AudioRain = GameSounds::get(GameSounds::Rain);
  // Without a panel the slider link is left unset and a message is printed, but the radio is still
  // returned.
  if (auto* panel = scene.findObjectOfType<GraphicSystem>())
    radio.sliderMusic = panel->Music;
  else
    std::fprintf(stderr, "city radio: no in-game panel with a music slider in scene \"%s\"; the car radio stays off\n",
                 scene.name().c_str());
  return radio;
}
