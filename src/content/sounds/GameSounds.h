#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "core/audio/SoundClip.h"

// Every sound of the game, made in code. registerAll() puts them in the SoundBank by name;
// each is generated the first time it is asked for.
class GameSounds {
 public:
  // Car (looping unless said otherwise).
  static constexpr const char* EngineIdle = "engine_idle";
  static constexpr const char* EnginePulling = "engine_pulling";
  static constexpr const char* EngineCruising = "engine_cruising";
  static constexpr const char* EngineStart = "engine_start";  // once
  static constexpr const char* ReverseWhine = "reverse_whine";
  static constexpr const char* Skid = "skid";
  static constexpr const char* ReverseBeeper = "reverse_beeper";
  static constexpr const char* Horn1 = "horn_1";  // once
  static constexpr const char* Horn2 = "horn_2";  // once
  // Blows, crashes and voices (once).
  static constexpr const char* Punch1 = "punch_1";
  static constexpr const char* Punch2 = "punch_2";
  static constexpr const char* Punch3 = "punch_3";
  static constexpr const char* Kick1 = "kick_1";
  static constexpr const char* Kick2 = "kick_2";
  static constexpr const char* CarCrash1 = "car_crash_1";
  static constexpr const char* CarCrash2 = "car_crash_2";
  static constexpr const char* GlassBreak = "glass_break";
  static constexpr const char* PoleCrash = "pole_crash";
  static constexpr const char* CryFear1 = "cry_fear_1";
  static constexpr const char* CryFear2 = "cry_fear_2";
  static constexpr const char* CryDeath1 = "cry_death_1";
  static constexpr const char* CryDeath2 = "cry_death_2";
  // World (looping unless said otherwise).
  static constexpr const char* CityAmbience = "city_ambience";
  static constexpr const char* Rain = "rain";
  static constexpr const char* Thunder1 = "thunder_1";  // once
  static constexpr const char* Thunder2 = "thunder_2";  // once
  static constexpr const char* RadioMusic = "radio_music";
  static constexpr const char* RadioStation = "radio_station";  // two songs back to back: the car radio

  struct Recipe {
    const char* name;
    float length;  // seconds
    bool loops;    // made to loop without a seam
    float peak;    // loudest sample, 0..1
    std::function<std::vector<float>(float seconds)> make;
  };
  static const std::vector<Recipe>& recipes();

  // Registers every sound missing from the SoundBank.
  static void registerAll();
  // The named sound; registers the set first if need be.
  static SoundClipPtr get(std::string_view name);
  // Makes one sound now, outside the bank (tools, tests, benchmarks).
  static SoundClipPtr make(const Recipe& recipe);
};
