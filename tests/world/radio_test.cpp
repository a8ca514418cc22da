#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Runtime.h"
#include "core/audio/AudioChannel.h"
#include "core/audio/AudioService.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiSlider.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "world/SystemRadio.h"
#include "world/TIME.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;
constexpr float kStep = SystemRadio::FadeRate * kDt;

SoundClipPtr clip(const char* name, float seconds) {
  return SoundClip::make(name, 100, std::vector<float>(static_cast<std::size_t>(seconds * 100), 0.1f));
}

// One radio on its channel with the silent audio service moving the channel's position,
// and a player whose driving and the rain flag the tests set by hand.
struct Radio : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SystemRadio* radio = nullptr;
  AudioChannel* channel = nullptr;
  UiSlider* slider = nullptr;
  Player* player = nullptr;
  SoundClipPtr city = clip("city", 10), car = clip("car", 30), rain = clip("rain", 8);

  void SetUp() override {
    TimeControl::reset();
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    runtime.addService(std::make_unique<AudioService>());
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    SceneObject& p = scene->create("Player");
    p.setActive(false);  // only its driving flag is read
    player = &p.add<Player>();
    slider = &scene->create("Music").add<UiSlider>();
    slider->value = 1.0f;
    SceneObject& o = scene->create("Radio");
    channel = &o.add<AudioChannel>();
    channel->loop = true;
    channel->spatial = false;
    channel->volume = 0.0f;
    radio = &o.add<SystemRadio>();
    radio->AudioCity = city;
    radio->AudioCar = car;
    radio->AudioRain = rain;
    radio->Audio = channel;
    radio->sliderMusic = slider;
    InputManager::player = player;
  }
  void TearDown() override {
    InputManager::player = nullptr;
    runtime.setScene(nullptr);
    TIME::IA_Rain = false;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
  // Runs until the channel plays `wanted`; the seconds it took.
  float untilClip(const SoundClipPtr& wanted, float limit = 10) {
    float t = 0;
    while (channel->clip != wanted && t < limit) {
      frames(1);
      t += kDt;
    }
    return t;
  }
};

TEST_F(Radio, TheCarComesFirstThenTheRainThenTheCity) {
  struct Case {
    bool driving, raining;
    const char* wanted;
    float volume;
  };
  const Case cases[] = {{true, true, "car", 0.5f}, {true, false, "car", 0.5f}, {false, true, "rain", 0.5f}, {false, false, "city", 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    channel->clip = nullptr;
    channel->volume = 0;
    player->driving = c.driving;
    TIME::IA_Rain = c.raining;
    frames(1);
    ASSERT_TRUE(channel->clip);
    EXPECT_EQ(channel->clip->name(), c.wanted);
    EXPECT_TRUE(channel->isPlaying());
    seconds(3);
    EXPECT_GE(channel->volume, c.volume);
    EXPECT_LT(channel->volume, c.volume + kStep + 1e-5f);
  }
}

// City at 0.3 into a car with the slider full: about a second out, 1.7 seconds in.
TEST_F(Radio, AChangeFadesTheOldSoundOutAndTheNewInAtThreeTenthsASecond) {
  seconds(2);
  ASSERT_EQ(channel->clip, city);
  const float before = channel->volume;
  player->driving = true;
  frames(32);
  EXPECT_EQ(channel->clip, city);
  EXPECT_NEAR(channel->volume, before - 32 * kStep, 1e-4f);
  const float out = untilClip(car) + 0.5f;
  EXPECT_NEAR(out, before / SystemRadio::FadeRate, 2 * kDt);
  EXPECT_FLOAT_EQ(channel->volume, 0.0f);
  frames(64);
  EXPECT_NEAR(channel->volume, 0.3f, 1e-4f);
  seconds(0.7f);
  EXPECT_GE(channel->volume, 0.5f);
  EXPECT_LT(channel->volume, 0.5f + kStep + 1e-5f);

  player->driving = false;
  TIME::IA_Rain = true;
  EXPECT_NEAR(untilClip(rain), 0.5f / SystemRadio::FadeRate, 3 * kDt) << "leaving the car in the rain brings the rain";
}

// The radio runs on unheard; getting in picks it up where it would be, wrapping at its end.
TEST_F(Radio, GettingInResumesTheRadioWhereItWouldBeWrappingAtTheTracksEnd) {
  InputManager::player = nullptr;  // no player: the radio's clock runs, the channel waits
  seconds(20);
  EXPECT_NEAR(radio->timeRadio, 20.0f, 1e-3f);
  EXPECT_EQ(channel->clip, nullptr);
  InputManager::player = player;
  seconds(17);  // past the 30 s track: wrapped
  EXPECT_NEAR(radio->timeRadio, 37.0f - 30.0f, 0.05f);
  ASSERT_EQ(channel->clip, city);
  player->driving = true;
  untilClip(car);
  // The channel starts at the radio's position and moves on by that frame.
  EXPECT_NEAR(channel->time(), radio->timeRadio + kDt, 1e-4f);
  seconds(4);
  EXPECT_NEAR(channel->time(), radio->timeRadio, 2 * kDt) << "the channel and the radio's clock keep step";
  player->driving = false;
  untilClip(city);
  seconds(25);  // wraps again while on foot
  player->driving = true;
  untilClip(car);
  EXPECT_NEAR(channel->time(), radio->timeRadio + kDt, 1e-4f);
  EXPECT_LT(radio->timeRadio, car->length());
}

TEST_F(Radio, RaisingTheSliderIsHeardAtOnceLoweringItWaitsForTheNextChange) {
  slider->value = 0.4f;
  player->driving = true;
  seconds(3);
  ASSERT_EQ(channel->clip, car);
  EXPECT_NEAR(channel->volume, 0.2f, kStep + 1e-5f);
  slider->value = 1.0f;
  const float before = channel->volume;
  seconds(0.25f);
  EXPECT_NEAR(channel->volume, before + 16 * kStep, 1e-4f);
  seconds(2);
  slider->value = 0.2f;
  seconds(3);
  EXPECT_GE(channel->volume, 0.5f) << "a lower slider leaves the radio as loud as it was";
  player->driving = false;
  untilClip(city);
  player->driving = true;
  untilClip(car);
  seconds(3);
  EXPECT_NEAR(channel->volume, 0.1f, kStep + 1e-5f) << "the next change takes the new slider";
}

TEST_F(Radio, ASliderAtZeroSwitchesToTheRadioAndStaysSilent) {
  slider->value = 0.0f;
  seconds(2);
  player->driving = true;
  untilClip(car);
  seconds(5);
  EXPECT_EQ(channel->clip, car);
  EXPECT_TRUE(channel->isPlaying());
  EXPECT_FLOAT_EQ(channel->volume, 0.0f);
}

// Without the radio track the frame's work ends at once; without the slider the car's choice.
TEST_F(Radio, MissingPiecesEndTheFramesWorkWhereTheyAreUsed) {
  radio->sliderMusic = nullptr;
  seconds(2);
  EXPECT_EQ(channel->clip, city) << "on foot the slider is not needed";
  player->driving = true;
  seconds(3);
  EXPECT_EQ(channel->clip, city);
  EXPECT_NEAR(channel->volume, 0.3f, kStep + 1e-5f);
  radio->AudioCar = nullptr;
  const float t = radio->timeRadio;
  seconds(1);
  EXPECT_FLOAT_EQ(radio->timeRadio, t);
}

}  // namespace
