#include <algorithm>
#include <cmath>

#include "content/sounds/Biquad.h"
#include "content/sounds/SoundRecipes.h"
#include "content/sounds/SynthNoise.h"
#include "content/sounds/SynthTools.h"

using namespace synth;

// The car radio's song: a pop loop at 120 beats a minute in C major, eight bars of
// I-V-vi-IV to open, a tune over it, a vi-IV-I-V bridge, and the tune again. Bars wrap
// into the start so the loop is seamless. A programme longer than one song carries on with
// a second song a fourth up that takes its bridge first.
namespace {

constexpr float kEighth = 0.25f;  // seconds at 120 bpm
constexpr int kBarEighths = 8;
constexpr int kSongBars = 32;
constexpr int kSecondSongOrder[4] = {0, 2, 1, 3};

struct Chord {
  int root;      // bass note (MIDI)
  int tones[3];  // voiced around middle C
};
constexpr Chord kC{36, {60, 64, 67}};
constexpr Chord kG{43, {59, 62, 67}};
constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};

struct Note {
  int pitch;  // MIDI, 0 for a rest
  int eighths;
};

// One bar of tune per chord; each bar adds up to eight eighths.
const std::vector<std::vector<Note>> kTuneA = {
    {{76, 2}, {79, 2}, {76, 1}, {74, 1}, {72, 2}},
    {{74, 2}, {71, 2}, {74, 1}, {79, 1}, {74, 2}},
    {{72, 2}, {76, 2}, {81, 2}, {79, 1}, {76, 1}},
    {{77, 3}, {76, 1}, {72, 2}, {74, 2}},
};
const std::vector<Note> kTuneAEnding = {{81, 2}, {79, 2}, {77, 1}, {76, 1}, {72, 2}};
const std::vector<std::vector<Note>> kTuneB = {
    {{69, 1}, {72, 1}, {76, 2}, {74, 1}, {72, 1}, {76, 2}},
    {{77, 2}, {76, 1}, {74, 1}, {72, 2}, {69, 2}},
    {{67, 1}, {72, 1}, {76, 2}, {79, 2}, {76, 2}},
    {{74, 3}, {71, 1}, {74, 2}, {79, 2}},
};

std::size_t at(int bar, float eighth) { return frames((static_cast<float>(bar) * kBarEighths + eighth) * kEighth); }

// A decaying envelope stepped per sample: exp(-rate * t) without an exp per sample.
struct Decay {
  Decay(float ratePerSecond, float level = 1.0f) : value(level), k(std::exp(-ratePerSecond / kRate)) {}
  float next() {
    const float v = value;
    value *= k;
    return v;
  }
  float value, k;
};

void addElectricPiano(std::vector<float>& bus, std::size_t start, float hz, float seconds, float level) {
  const std::size_t len = std::min(frames(seconds + 0.3f), bus.size() - std::min(start, bus.size()));
  const std::size_t release = frames(seconds);
  const std::size_t attack = frames(0.004f);
  // A sine turned by a fixed rotation per sample; its double and fourth come from it.
  const double step = kTwoPi * hz / kRate;
  const double rc = std::cos(step), rs = std::sin(step);
  double c = 1, s = 0;
  Decay body(2.2f), tine(9.0f, 0.18f), damper(14.0f);
  for (std::size_t i = 0; i < len; ++i) {
    float env = body.next() * (i < attack ? static_cast<float>(i) / attack : 1.0f);
    const float t = tine.next();
    if (i > release) env *= damper.next();
    const double s2 = 2 * s * c, c2 = c * c - s * s;
    const double s4 = 2 * s2 * c2;
    bus[start + i] += level * env * (static_cast<float>(s + 0.22 * s2) + t * static_cast<float>(s4));
    const double nc = c * rc - s * rs;
    s = s * rc + c * rs;
    c = nc;
  }
}

void addPad(std::vector<float>& bus, std::size_t start, float hz, float seconds, float level) {
  const std::size_t len = std::min(frames(seconds + 0.4f), bus.size() - std::min(start, bus.size()));
  const float hold = seconds;
  Biquad warm(Biquad::Shape::LowPass, 1100.0f, 0.7f, kRate);
  double a = 0, b = 0;
  const double da = hz * 1.003 / kRate, db = hz * 0.997 / kRate;
  const std::size_t release = frames(hold);
  Decay fade(8.0f);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = secondsAt(i);
    const float env = std::fmin(t / 0.25f, 1.0f) * (i < release ? 1.0f : fade.next());
    a += da;
    b += db;
    a -= std::floor(a);
    b -= std::floor(b);
    bus[start + i] += level * env * warm.process(saw(a, da) + saw(b, db));
  }
}

void addBass(std::vector<float>& bus, std::size_t start, float hz, float seconds, float level) {
  const std::size_t len = std::min(frames(seconds + 0.05f), bus.size() - std::min(start, bus.size()));
  Biquad tone(Biquad::Shape::LowPass, 420.0f, 1.1f, kRate);
  const double dt = hz / kRate;
  double phase = 0;
  const std::size_t release = frames(seconds);
  Decay pluck(8.0f, 0.45f), damper(60.0f);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = secondsAt(i);
    float env = std::fmin(t / 0.005f, 1.0f) * (0.55f + pluck.next());
    if (i > release) env *= damper.next();
    phase += dt;
    phase -= std::floor(phase);
    bus[start + i] += level * env * (tone.process(saw(phase, dt)) + 0.4f * sine(phase));
  }
}

void addLead(std::vector<float>& bus, std::size_t start, float hz, float seconds, float level) {
  const std::size_t len = std::min(frames(seconds + 0.06f), bus.size() - std::min(start, bus.size()));
  double phase = 0;
  const std::size_t release = frames(seconds);
  Decay bloom(6.0f, 0.3f), damper(45.0f);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = secondsAt(i);
    float env = std::fmin(t / 0.012f, 1.0f) * (0.7f + bloom.next());
    if (i > release) env *= damper.next();
    // Vibrato comes in as the note is held.
    const float vibrato = 1.0f + 0.006f * std::fmin(t / 0.3f, 1.0f) * sine(5.2 * t);
    phase += hz * vibrato / kRate;
    bus[start + i] += level * env * (sine(phase) + 0.12f * sine(3.0 * phase) + 0.05f * sine(5.0 * phase));
  }
}

void addKick(std::vector<float>& bus, std::size_t start, float level) {
  const std::size_t len = std::min(frames(0.35f), bus.size() - std::min(start, bus.size()));
  double phase = 0;
  Decay sweep(35.0f), body(9.0f);
  for (std::size_t i = 0; i < len; ++i) {
    phase += (48.0 + 90.0 * sweep.next()) / kRate;
    bus[start + i] += level * body.next() * sine(phase);
  }
}

void addSnare(std::vector<float>& bus, std::size_t start, float level, SynthNoise& noise) {
  const std::size_t len = std::min(frames(0.22f), bus.size() - std::min(start, bus.size()));
  Biquad snap(Biquad::Shape::BandPass, 1900.0f, 0.8f, kRate);
  Decay tone(25.0f), rattle(17.0f);
  for (std::size_t i = 0; i < len; ++i) {
    const float t = secondsAt(i);
    const float body = tone.next() * sine(190.0 * t);
    bus[start + i] += level * (0.5f * body + 1.3f * rattle.next() * snap.process(noise.white()));
  }
}

void addHat(std::vector<float>& bus, std::size_t start, float level, SynthNoise& noise) {
  const std::size_t len = std::min(frames(0.06f), bus.size() - std::min(start, bus.size()));
  Biquad sizzle(Biquad::Shape::HighPass, 7000.0f, 0.7f, kRate);
  Decay ring(70.0f);
  for (std::size_t i = 0; i < len; ++i) bus[start + i] += level * ring.next() * sizzle.process(noise.white());
}

void addTuneBar(std::vector<float>& lead, int bar, const std::vector<Note>& notes, int transpose) {
  float eighth = 0;
  for (const Note& n : notes) {
    if (n.pitch > 0)
      addLead(lead, at(bar, eighth), midiHz(static_cast<float>(n.pitch + transpose)), n.eighths * kEighth * 0.92f, 0.32f);
    eighth += static_cast<float>(n.eighths);
  }
}

// A tempo echo on the tune: three-eighths later, fading.
void addEcho(std::vector<float>& lead) {
  const std::size_t delay = frames(3 * kEighth);
  for (std::size_t i = delay; i < lead.size(); ++i) lead[i] += 0.3f * lead[i - delay];
}

}  // namespace

namespace recipes {

// Drums: hats on every eighth, kick on 1 and 3, snare on 2 and 4, a fill at the end.
void addDrumBar(std::vector<float>& drums, int bar, int bars, bool intro, SynthNoise& noise) {
  for (int e = 0; e < kBarEighths; ++e) addHat(drums, at(bar, static_cast<float>(e)), e % 2 ? 0.35f : 0.2f, noise);
  addKick(drums, at(bar, 0), 0.9f);
  if (intro) return;
  addKick(drums, at(bar, 4), 0.9f);
  if (bar % 4 == 3) addKick(drums, at(bar, 7), 0.6f);
  const bool fill = bar == bars - 1 || bar % kSongBars == kSongBars - 1;
  for (float e : fill ? std::vector<float>{2, 5, 6, 6.5f, 7, 7.5f} : std::vector<float>{2, 6})
    addSnare(drums, at(bar, e), 0.5f, noise);
}

std::vector<float> radioMusic(float seconds) {
  const std::size_t n = frames(seconds);
  const int bars = std::max(1, static_cast<int>(std::lround(seconds / (kBarEighths * kEighth))));
  std::vector<float> drums(n + frames(2.0f)), bass(drums.size()), keys(drums.size()), lead(drums.size());
  SynthNoise noise(51);
  const Chord verse[4] = {kC, kG, kAm, kF};
  const Chord bridge[4] = {kAm, kF, kC, kG};

  for (int bar = 0; bar < bars; ++bar) {
    // Every song is 32 bars; the second song of a longer programme is a fourth up and
    // takes the bridge before the tune.
    const int song = bar / kSongBars % 2;
    const int transpose = song ? 5 : 0;
    const int part = bar % kSongBars / 8;
    const int section = song ? kSecondSongOrder[part] : part;  // 0 intro, 1 tune, 2 bridge, 3 tune and ending
    const bool isBridge = section == 2;
    const Chord& chord = isBridge ? bridge[bar % 4] : verse[bar % 4];
    const bool intro = bar % kSongBars < 4;

    // Keys: stabs on 1, the and of 2, and the and of 3; a soft pad once the tune is on.
    for (float e : {0.0f, 3.0f, 6.0f})
      for (int tone : chord.tones)
        addElectricPiano(keys, at(bar, e), midiHz(static_cast<float>(tone + transpose)), (e == 0.0f ? 3 : 2) * kEighth, 0.16f);
    if (section > 0)
      for (int tone : chord.tones) addPad(keys, at(bar, 0), midiHz(static_cast<float>(tone + transpose)), 8 * kEighth, 0.025f);

    // Bass: root, a push on the and of 2, the fifth, the octave.
    if (!intro) {
      const float root = midiHz(static_cast<float>(chord.root + transpose));
      addBass(bass, at(bar, 0), root, 2 * kEighth, 0.5f);
      addBass(bass, at(bar, 3), root, kEighth, 0.4f);
      addBass(bass, at(bar, 4), root * 1.4983f, 2 * kEighth, 0.45f);
      addBass(bass, at(bar, 6), root * 2.0f, kEighth, 0.35f);
      addBass(bass, at(bar, 7), root * 1.4983f, kEighth, 0.35f);
    }

    addDrumBar(drums, bar, bars, intro, noise);

    if (section == 1 || section == 3) {
      const bool ending = bar % 8 == 7;
      addTuneBar(lead, bar, ending ? kTuneAEnding : kTuneA[bar % 4], transpose);
    } else if (isBridge) {
      addTuneBar(lead, bar, kTuneB[bar % 4], transpose);
    }
  }
  addEcho(lead);

  std::vector<float> mix(drums.size());
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = 0.8f * drums[i] + 0.9f * bass[i] + 0.7f * keys[i] + 0.8f * lead[i];
  wrapTail(mix, n);
  for (float& s : mix) s = std::tanh(1.2f * s);
  return mix;
}

}  // namespace recipes
