/*
 * Keeps one table that ties each sound's name to its length, peak and generator, and turns a row
 * into a finished clip. Registration hands the SoundBank a callback for each missing name rather
 * than samples, so synthesis waits until that callback runs. A lookup registers the table first
 * when the name is not in the bank yet.
 */
#include "content/sounds/GameSounds.h"

#include "content/sounds/SoundRecipes.h"
#include "content/sounds/SynthTools.h"
#include "core/audio/SoundBank.h"

const std::vector<GameSounds::Recipe>& GameSounds::recipes() {
  using namespace recipes;
  // Built once and never changed afterwards, which registerAll() relies on: its callbacks keep
  // references to these rows. The lambdas fix pitches, seeds and flags so that those generators
  // fit the one-argument signature. RadioStation's 128 seconds make 64 two-second bars, which is
  // two songs of 32.
  static const std::vector<Recipe> list = {
      {EngineIdle, 2.0f, true, 0.8f, engineIdle},
      {EnginePulling, 2.0f, true, 0.8f, enginePulling},
      {EngineCruising, 2.0f, true, 0.8f, engineCruising},
      {EngineStart, 1.2f, false, 0.8f, engineStart},
      {ReverseWhine, 2.0f, true, 0.7f, reverseWhine},
      {Skid, 2.0f, true, 0.7f, skid},
      {ReverseBeeper, 1.0f, true, 0.6f, reverseBeeper},
      {Horn1, 0.9f, false, 0.85f, [](float s) { return horn(s, 415.0f, 523.0f, 0.2f); }},
      {Horn2, 0.7f, false, 0.85f, [](float s) { return horn(s, 330.0f, 392.0f, 0.6f); }},
      {Punch1, 0.25f, false, 0.9f, [](float s) { return punch(s, 61, 1.0f); }},
      {Punch2, 0.25f, false, 0.9f, [](float s) { return punch(s, 62, 0.85f); }},
      {Punch3, 0.25f, false, 0.9f, [](float s) { return punch(s, 63, 1.15f); }},
      {Kick1, 0.35f, false, 0.9f, [](float s) { return kick(s, 64); }},
      {Kick2, 0.35f, false, 0.9f, [](float s) { return kick(s, 65); }},
      {CarCrash1, 1.5f, false, 0.9f, [](float s) { return carCrash(s, 71); }},
      {CarCrash2, 1.2f, false, 0.9f, [](float s) { return carCrash(s, 72); }},
      {GlassBreak, 1.2f, false, 0.8f, [](float s) { return glassBreak(s, 73); }},
      {PoleCrash, 1.0f, false, 0.85f, [](float s) { return poleCrash(s, 74); }},
      {CryFear1, 0.9f, false, 0.8f, [](float s) { return cry(s, 330.0f, 520.0f, true, 81); }},
      {CryFear2, 1.1f, false, 0.8f, [](float s) { return cry(s, 190.0f, 300.0f, true, 82); }},
      {CryDeath1, 1.3f, false, 0.8f, [](float s) { return cry(s, 260.0f, 120.0f, false, 83); }},
      {CryDeath2, 1.0f, false, 0.8f, [](float s) { return cry(s, 420.0f, 230.0f, false, 84); }},
      {CityAmbience, 24.0f, true, 0.7f, cityAmbience},
      {Rain, 12.0f, true, 0.7f, rain},
      {Thunder1, 6.0f, false, 0.9f, [](float s) { return thunder(s, 91, true); }},
      {Thunder2, 5.0f, false, 0.8f, [](float s) { return thunder(s, 92, false); }},
      {RadioMusic, 64.0f, true, 0.85f, radioMusic},
      {RadioStation, 128.0f, true, 0.85f, radioMusic},
  };
  return list;
}

SoundClipPtr GameSounds::make(const Recipe& recipe) {
  std::vector<float> samples = recipe.make(recipe.length);
  samples.resize(synth::frames(recipe.length));  // the stated length, whatever a recipe returns
  // Offset first, level second: shifting or filtering the samples moves their peak, so scaling
  // earlier would miss recipe.peak.
  synth::removeOffset(samples, recipe.loops);
  synth::normalize(samples, recipe.peak);
  return SoundClip::make(recipe.name, synth::kRate, std::move(samples));
}

void GameSounds::registerAll() {
  // Names already there keep their clip, so channels holding one still match it.
  for (const Recipe& r : recipes())
    if (!SoundBank::has(r.name)) SoundBank::addGenerated(r.name, [&r] { return make(r); });
}

// For a name in neither the bank nor the table, registerAll() adds nothing that helps, and the
// answer is whatever the bank returns.
SoundClipPtr GameSounds::get(std::string_view name) {
  if (!SoundBank::has(name)) registerAll();
  return SoundBank::get(name);
}
