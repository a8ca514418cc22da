#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/sounds/GameSounds.h"
#include "core/audio/SoundBank.h"

namespace {

// Each generated sound: its stated length, audible, in range, and a loop without a click
// where it wraps (the step across the seam is no bigger than the steps inside).
TEST(GameSoundsTest, EverySoundHasItsLengthIsAudibleAndLoopsWithoutASeam) {
  for (const GameSounds::Recipe& r : GameSounds::recipes()) {
    SCOPED_TRACE(r.name);
    SoundClipPtr clip = GameSounds::make(r);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), r.length, 1.0f / static_cast<float>(clip->sampleRate()));
    EXPECT_GT(clip->rms(), 0.03f);
    const auto& s = clip->samples();
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v) && std::fabs(v) <= 1.0f; }));
    if (!r.loops) continue;
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
  }
}

TEST(GameSoundsTest, RegisteredByNameOnceAndTheRadioRunsAMinute) {
  SoundBank::clear();
  SoundClipPtr radio = GameSounds::get(GameSounds::RadioMusic);
  ASSERT_TRUE(radio);
  EXPECT_GE(radio->length(), 60.0f);
  EXPECT_EQ(SoundBank::names().size(), GameSounds::recipes().size());
  EXPECT_EQ(SoundBank::get("radio_music"), radio);
  EXPECT_EQ(GameSounds::get("no such sound"), nullptr);  // a second registration keeps made clips
  EXPECT_EQ(GameSounds::get(GameSounds::RadioMusic), radio);
  SoundBank::clear();
}

}  // namespace
