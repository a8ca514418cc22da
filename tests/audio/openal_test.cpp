#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Runtime.h"
#include "core/audio/AudioChannel.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/audio/OpenAlAudioService.h"

namespace {

constexpr int kRate = 22050;

// Silent for the first half, a tone in the second: tells forward from reversed play.
SoundClipPtr halfToneClip(float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = s.size() / 2; i < s.size(); ++i) s[i] = 0.8f * std::sin(static_cast<float>(i) * 0.12f);
  return SoundClip::make("half", kRate, std::move(s));
}

SoundClipPtr toneClip(float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.8f * std::sin(static_cast<float>(i) * 0.12f);
  return SoundClip::make("tone", kRate, std::move(s));
}

struct OpenAlTest : ::testing::Test {
  Runtime runtime;
  OpenAlAudioService* audio = nullptr;
  Scene* scene = nullptr;

  void SetUp() override {
    TimeControl::reset();
    auto service = std::make_unique<OpenAlAudioService>(OpenAlAudioService::Output::Loopback, 2, kRate);
    audio = service.get();
    if (!audio->hasDevice()) GTEST_SKIP() << "OpenAL Soft offers no loopback device here";
    runtime.addService(std::move(service));
    runtime.setScene(std::make_unique<Scene>("audio"));
    runtime.setPresenting(true);
    scene = runtime.scene();
    SceneObject& cam = scene->create("camera");
    cam.setTag("MainCamera");
  }

  AudioChannel& channel(SoundClipPtr clip, float volume = 1.0f, Vec3 at = Vec3::zero()) {
    SceneObject& o = scene->create("speaker");
    o.setPosition(at);
    AudioChannel& c = o.add<AudioChannel>();
    c.clip = std::move(clip);
    c.volume = volume;
    c.loop = true;
    return c;
  }
  float renderedRms(int frames = 2048) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    EXPECT_TRUE(audio->renderLoopback(out.data(), frames));
    double sum = 0;
    for (float s : out) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
  }
};

TEST_F(OpenAlTest, PlayingSourceProducesSamplesAndStoppingSilencesIt) {
  AudioChannel& c = channel(toneClip(1.0f));
  c.spatial = false;
  runtime.frame(0.02f);
  EXPECT_LT(renderedRms(), 1e-4f);
  c.play();
  runtime.frame(0.02f);
  EXPECT_TRUE(audio->hasVoice(c));
  EXPECT_GT(renderedRms(), 0.05f);
  c.stop();
  runtime.frame(0.02f);
  EXPECT_FALSE(audio->hasVoice(c));
  EXPECT_LT(renderedRms(), 1e-4f);
}

TEST_F(OpenAlTest, NegativePitchPlaysTheReversedCopyAndSeekingLandsInTheClip) {
  AudioChannel& c = channel(halfToneClip(2.0f));
  c.spatial = false;
  c.play();  // forward from 0: the silent half first
  runtime.frame(0.02f);
  EXPECT_LT(renderedRms(), 1e-3f);

  for (int i = 0; i < 25; ++i) runtime.frame(0.02f);
  c.pitch = -1.0f;  // now backwards from 0.5 s: still the silent half
  runtime.frame(0.02f);
  EXPECT_LT(renderedRms(), 1e-3f);
  c.stop();
  c.play();  // a fresh start at negative pitch begins at the end: the tone
  runtime.frame(0.02f);
  EXPECT_GT(renderedRms(), 0.05f);

  c.pitch = 1.0f;
  c.setTime(1.5f);  // into the tone, forward
  runtime.frame(0.02f);
  EXPECT_GT(renderedRms(), 0.05f);
  c.setTime(0.2f);
  runtime.frame(0.02f);
  EXPECT_LT(renderedRms(), 1e-3f);
}

TEST_F(OpenAlTest, SourcesGoToTheLoudestAndNearestChannels) {
  SoundClipPtr clip = toneClip(1.0f);
  AudioChannel& quiet = channel(clip, 0.2f);
  AudioChannel& loud = channel(clip, 0.9f);
  AudioChannel& far = channel(clip, 1.0f, Vec3{0, 0, 200});
  AudioChannel& near = channel(clip, 0.6f, Vec3{0, 0, 2});
  for (AudioChannel* c : {&quiet, &loud, &far, &near}) c->play();
  runtime.frame(0.02f);
  ASSERT_EQ(audio->sourceCount(), 2);
  EXPECT_TRUE(audio->hasVoice(loud));
  EXPECT_TRUE(audio->hasVoice(near));
  EXPECT_FALSE(audio->hasVoice(quiet));
  EXPECT_FALSE(audio->hasVoice(far));

  far.object().setPosition(Vec3{0, 0, 0.5f});  // the loud car drives up to the camera
  scene->destroy(near.object());                // and a channel with a voice goes away
  runtime.frame(0.02f);
  EXPECT_TRUE(audio->hasVoice(far));
  EXPECT_TRUE(audio->hasVoice(loud));
  EXPECT_GT(renderedRms(), 0.05f);
}

// Left and right energy of a stretch of output.
std::pair<float, float> sides(OpenAlAudioService& audio, int frames = 4096) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  audio.renderLoopback(out.data(), frames);
  float left = 0, right = 0;
  for (int i = 0; i < frames; ++i) {
    left += out[2 * i] * out[2 * i];
    right += out[2 * i + 1] * out[2 * i + 1];
  }
  return {left, right};
}

TEST_F(OpenAlTest, ASoundToTheCamerasRightIsHeardOnTheRight) {
  AudioChannel& c = channel(toneClip(1.0f), 1.0f, Vec3{5, 0, 0});
  c.play();
  SceneObject& cam = *scene->mainCamera();
  runtime.frame(0.02f);
  auto [left, right] = sides(*audio);
  EXPECT_GT(right, 2.0f * left);

  cam.setRotation(Quat::euler(0, 180, 0));  // turned around, it is on the left
  runtime.frame(0.02f);
  std::tie(left, right) = sides(*audio);
  EXPECT_GT(left, 2.0f * right);
}

}  // namespace

namespace {

// The game's own set-up: a system device (the null one where there is no sound card) or,
// failing that, silence; channels move with game time either way.
TEST(OpenAlSystemTest, ChannelsMoveTheSameWithOrWithoutADevice) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  TimeControl::reset();
  Runtime runtime;
  runtime.addService(std::make_unique<OpenAlAudioService>());
  runtime.setScene(std::make_unique<Scene>("audio"));
  runtime.setPresenting(true);
  AudioChannel& c = runtime.scene()->create("speaker").add<AudioChannel>();
  c.clip = toneClip(2.0f);
  c.play();
  for (int i = 0; i < 50; ++i) runtime.frame(0.02f);
  EXPECT_TRUE(c.isPlaying());
  EXPECT_NEAR(c.time(), 1.0f, 1e-3f);
}

}  // namespace
