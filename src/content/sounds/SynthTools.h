#pragma once
#include <cstddef>
#include <vector>

// Shared steps of the sound generators.
namespace synth {

inline constexpr int kRate = 22050;  // every generated clip; plenty for game effects
inline constexpr double kTwoPi = 6.283185307179586;

std::size_t frames(float seconds);
inline float secondsAt(std::size_t i) { return static_cast<float>(i) / static_cast<float>(kRate); }
float midiHz(float note);
// A frequency moved to the nearest one that fits a whole number of cycles in `seconds`,
// so a tone loops without a seam.
float loopable(float hz, float seconds);
// sin(2π·cycles) from a table: much cheaper than std::sin for long notes.
float sine(double cycles);
// Band-limited sawtooth at phase 0..1 (PolyBLEP), for phase step dt per sample.
float saw(double phase, double dt);

// x holds n samples plus a run-on; the run-on is cross-faded into the start so the
// clip loops seamlessly, then cut away. Noise fades at equal power; a periodic sound
// (whose run-on matches its start) fades linearly so it does not swell.
void crossfadeLoop(std::vector<float>& x, std::size_t n, bool periodic = false);
// Takes out a constant offset: the mean of a loop, or a low cut for a one-shot.
void removeOffset(std::vector<float>& x, bool loops);
// x holds n samples plus ringing past the end; the ringing is added to the start, as
// if the clip had played before (music loops).
void wrapTail(std::vector<float>& x, std::size_t n);
void fadeEdges(std::vector<float>& x, float inSeconds, float outSeconds);
// Scales to the given peak (a silent buffer stays silent).
void normalize(std::vector<float>& x, float peak);
// Adds an exponentially decaying sine (a struck partial) starting at sample `at`.
void addPartial(std::vector<float>& x, std::size_t at, float hz, float amplitude, float decayPerSecond);

}  // namespace synth
