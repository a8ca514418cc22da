#pragma once
#include <vector>

// The generators behind the game's sounds. Each returns exactly synth::frames(seconds)
// samples at synth::kRate; loops come back seamless.
namespace recipes {

std::vector<float> engineIdle(float seconds);
std::vector<float> enginePulling(float seconds);
std::vector<float> engineCruising(float seconds);
std::vector<float> engineStart(float seconds);
std::vector<float> reverseWhine(float seconds);
std::vector<float> skid(float seconds);
std::vector<float> reverseBeeper(float seconds);
std::vector<float> horn(float seconds, float lowHz, float highHz, float growl);

std::vector<float> punch(float seconds, unsigned seed, float weight);
std::vector<float> kick(float seconds, unsigned seed);
std::vector<float> carCrash(float seconds, unsigned seed);
std::vector<float> glassBreak(float seconds, unsigned seed);
std::vector<float> poleCrash(float seconds, unsigned seed);

// A shout through vowel formants; pitches in Hz at the start and at the end.
std::vector<float> cry(float seconds, float startHz, float endHz, bool open, unsigned seed);

std::vector<float> cityAmbience(float seconds);
std::vector<float> rain(float seconds);
std::vector<float> thunder(float seconds, unsigned seed, bool near);
std::vector<float> radioMusic(float seconds);

}  // namespace recipes
