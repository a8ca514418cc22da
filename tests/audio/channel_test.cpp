/*
 * Checks how audio channels keep time, and how the sound bank makes clips, with the plain
 * AudioService and no output device. A channel's position moves only as runtime.frame() runs, by
 * the frame's time multiplied by the time scale and the pitch, so results are exact and need no
 * real waiting. Tests write clip, pitch and volume straight to the channel's fields, then check
 * what the next play() or frame makes of them. The time scale is global, so the fixture resets it
 * on both sides of each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Runtime.h"
#include "core/audio/AudioChannel.h"
#include "core/audio/AudioService.h"
#include "core/audio/SoundBank.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

// One sample per millisecond keeps clips small and their lengths exact: 0.5 s is 500 samples.
constexpr int kRate = 1000;

SoundClipPtr toneClip(const char* name, float seconds) {
  std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * kRate)));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
  return SoundClip::make(name, kRate, std::move(s));
}

struct SilentAudioTest : ::testing::Test {
  Runtime runtime;
  AudioService* audio = nullptr;
  Scene* scene = nullptr;

  void SetUp() override {
    TimeControl::reset();
    auto service = std::make_unique<AudioService>();
    // The pointer is taken before the move; the runtime owns the service from then on.
    audio = service.get();
    runtime.addService(std::move(service));
    runtime.setScene(std::make_unique<Scene>("audio"));
    scene = runtime.scene();
  }
  // The time scale outlives the fixture, and the first test leaves it at 0, which would freeze
  // whatever runs next.
  void TearDown() override { TimeControl::reset(); }

  AudioChannel& channel(SoundClipPtr clip, bool loop = false) {
    AudioChannel& c = scene->create("speaker").add<AudioChannel>();
    c.clip = std::move(clip);
    c.loop = loop;
    return c;
  }
  void run(float seconds, float dt = 0.02f) {
    // Counts frames by rounding instead of adding up dt, so float error cannot add or lose one:
    // 1.0 s at 0.02 is 50 frames.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) runtime.frame(dt);
  }
};

TEST_F(SilentAudioTest, PositionMovesWithGameTimeTimesPitch) {
  struct Case {
    float timeScale, pitch, expected;
  };
  for (Case k : {Case{1.0f, 1.0f, 1.0f}, Case{0.5f, 1.0f, 0.5f}, Case{1.0f, 2.0f, 2.0f}, Case{0.5f, 0.3f, 0.15f},
                 Case{0.0f, 1.0f, 0.0f}}) {
    Time::timeScale = k.timeScale;
    // Five seconds outlasts the fastest case, which covers 2 s, so no clip reaches its end.
    // Channels from earlier cases stay in the scene but are not read again.
    AudioChannel& c = channel(toneClip("long", 5.0f));
    c.pitch = k.pitch;
    c.play();
    run(1.0f);
    EXPECT_NEAR(c.time(), k.expected, 1e-3f) << "time scale " << k.timeScale << ", pitch " << k.pitch;
    EXPECT_TRUE(c.isPlaying());
  }
}

TEST_F(SilentAudioTest, ClipThatDoesNotLoopStopsAtItsEndAndALoopWraps) {
  AudioChannel& once = channel(toneClip("short", 0.5f));
  AudioChannel& looped = channel(toneClip("short", 0.5f), true);
  once.play();
  looped.play();
  run(0.4f);
  EXPECT_TRUE(once.isPlaying());
  // 0.6 s in all on a 0.5 s clip: one channel has ended, and the other has wrapped to 0.1 s.
  run(0.2f);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_FLOAT_EQ(once.time(), 0.0f);  // rewound, so the next play starts over
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(looped.time(), 0.1f, 1e-3f);
}

TEST_F(SilentAudioTest, SeekingBeforeAndDuringPlay) {
  AudioChannel& c = channel(toneClip("radio", 10.0f));
  c.setTime(4.0f);  // the radio resumes where it would have been
  c.play();
  EXPECT_FLOAT_EQ(c.time(), 4.0f);
  run(0.5f);
  EXPECT_NEAR(c.time(), 4.5f, 1e-3f);
  c.setTime(9.0f);
  run(0.5f);
  EXPECT_NEAR(c.time(), 9.5f, 1e-3f);
  c.setTime(30.0f);
  EXPECT_FLOAT_EQ(c.time(), 10.0f);  // clamped to the clip
  run(0.02f);
  EXPECT_FALSE(c.isPlaying());
  // A seek on a stopped channel is kept by the next play(), but the play() after that finds it
  // already playing and goes back to 0.
  c.setTime(2.0f);
  c.play();
  c.play();  // a second play restarts, as a new hit sound does
  EXPECT_FLOAT_EQ(c.time(), 0.0f);
}

TEST_F(SilentAudioTest, SwappingClipsOnAPlayingChannelStartsTheNewOneFromItsStartOrASeek) {
  SoundClipPtr city = toneClip("city", 10.0f), radio = toneClip("radio", 10.0f), hit = toneClip("hit", 10.0f);
  AudioChannel& c = channel(city, true);
  c.play();
  run(3.0f);
  c.clip = radio;  // the radio comes in where it would have played to
  // The seek must follow the clip change to count as the new clip's starting point; play() then
  // keeps 7 s, although the channel was already playing.
  c.setTime(7.0f);
  c.play();
  run(0.5f);
  EXPECT_NEAR(c.time(), 7.5f, 1e-3f);
  c.clip = hit;  // a hit sound starts from its beginning
  c.play();
  EXPECT_FLOAT_EQ(c.time(), 0.0f);
  EXPECT_TRUE(c.isPlaying());
}

TEST_F(SilentAudioTest, NegativePitchPlaysBackwardsFromTheEnd) {
  AudioChannel& once = channel(toneClip("reverse", 1.0f));
  AudioChannel& looped = channel(toneClip("reverse", 1.0f), true);
  for (AudioChannel* c : {&once, &looped}) {
    c->pitch = -0.5f;
    c->play();
    // At negative pitch, a play from position 0 starts at the clip's end, since there is nothing
    // before 0 to play.
    EXPECT_FLOAT_EQ(c->time(), 1.0f);
  }
  run(1.0f);
  EXPECT_NEAR(once.time(), 0.5f, 1e-3f);
  EXPECT_TRUE(once.isPlaying());
  // 1.2 s at pitch -0.5 moves back 0.6 s, from 0.5 to -0.1: one channel stops, and the loop comes
  // round to 0.9.
  run(1.2f);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(looped.time(), 0.9f, 1e-3f);  // wrapped past 0 to the end

  looped.pitch = 1.0f;  // the car shifts out of reverse while the sound plays
  run(0.06f);
  EXPECT_NEAR(looped.time(), 0.96f, 1e-3f);
}

TEST_F(SilentAudioTest, PauseHoldsAndPlayResumes) {
  AudioChannel& c = channel(toneClip("a", 3.0f));
  c.play();
  run(0.5f);
  c.pause();
  EXPECT_FALSE(c.isPlaying());
  EXPECT_TRUE(c.isPaused());
  run(1.0f);
  EXPECT_NEAR(c.time(), 0.5f, 1e-3f);
  // After pause(), play() carries on from 0.5 s, unlike a play() on a running channel, which
  // restarts it.
  c.play();
  run(0.5f);
  EXPECT_NEAR(c.time(), 1.0f, 1e-3f);
  c.stop();
  EXPECT_FALSE(c.isPlaying());
  EXPECT_FLOAT_EQ(c.time(), 0.0f);
}

TEST_F(SilentAudioTest, DeactivationStopsAndPlayOnActivateStartsAgain) {
  AudioChannel& motor = channel(toneClip("start", 2.0f));
  motor.playOnActivate = true;
  motor.play();
  run(0.5f);
  // Takes effect at once, with no frame in between. Activating again starts from 0 and does not
  // resume at 0.5 s.
  motor.object().setActive(false);
  EXPECT_FALSE(motor.isPlaying());
  run(0.5f);
  motor.object().setActive(true);
  EXPECT_TRUE(motor.isPlaying());
  EXPECT_FLOAT_EQ(motor.time(), 0.0f);
}

TEST_F(SilentAudioTest, ChangingTheClipWithoutPlayStopsAndVolumeStaysInRange) {
  AudioChannel& c = channel(toneClip("a", 3.0f));
  c.play();
  c.volume = 1.7f;
  // The volume field accepts any number; it is brought into the range 0 to 1 when a frame runs.
  run(0.1f);
  EXPECT_FLOAT_EQ(c.volume, 1.0f);
  c.volume = -0.2f;
  c.clip = toneClip("b", 3.0f);
  run(0.1f);
  EXPECT_FLOAT_EQ(c.volume, 0.0f);
  EXPECT_FALSE(c.isPlaying());
  c.play();
  EXPECT_TRUE(c.isPlaying());
  // Belongs to no scene object, so play() has to cope with having neither a clip nor an owner.
  AudioChannel empty;
  empty.play();  // no clip: nothing to play
  EXPECT_FALSE(empty.isPlaying());
}

TEST_F(SilentAudioTest, ServiceFollowsChannelsComingAndGoingAndSceneChanges) {
  AudioChannel& a = channel(toneClip("a", 1.0f));
  channel(toneClip("b", 1.0f));
  EXPECT_EQ(audio->channels().size(), 2u);
  scene->destroy(a.object());
  // The destroyed channel is counted out once a frame has run.
  runtime.frame(0.02f);
  EXPECT_EQ(audio->channels().size(), 1u);

  auto next = std::make_unique<Scene>("next");
  next->create("radio").add<AudioChannel>();
  // The new scene's channel already exists at the switch, so the service must pick it up without
  // waiting for a frame.
  runtime.setScene(std::move(next));
  ASSERT_EQ(audio->channels().size(), 1u);
  EXPECT_EQ(audio->channels()[0]->object().name, "radio");
}

TEST(SoundBankTest, GeneratesOnFirstUseOnceAndReportsUnknownNames) {
  // The bank is shared by the whole process, so it is emptied first to keep other clips out.
  SoundBank::clear();
  int made = 0;
  SoundBank::addGenerated("horn", [&] {
    ++made;
    return toneClip("horn", 0.5f);
  });
  EXPECT_TRUE(SoundBank::has("horn"));
  EXPECT_EQ(made, 0);
  SoundClipPtr a = SoundBank::get("horn");
  SoundClipPtr b = SoundBank::get("horn");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(a, b);
  EXPECT_FLOAT_EQ(a->length(), 0.5f);
  EXPECT_EQ(SoundBank::get("no such sound"), nullptr);
  // Also drops the generator, which holds a reference to the local made and must not outlive this
  // test.
  SoundBank::clear();
}

}  // namespace
