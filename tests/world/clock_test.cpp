/*
 * Runs the city clock TIME, and the simpler MOTO, frame by frame in a Runtime and compares angle,
 * hour, light, fog, sky and stars with values worked out by hand. The clock turns 15 degrees for
 * an hour; its hour picks the targets, and blends move the look toward them, some once a frame and
 * others once a physics step. Tests usually run one frame first so that the start values are in
 * place, then set an hour with holdAt, and call settle where they need the end of a blend at once.
 * The day and rain flags are static, so the fixture clears them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiText.h"
#include "world/MOTO.h"
#include "world/TIME.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary
// The day and night colours differ in every channel, alpha included, so a blend that misses a
// channel can be told from a full one.
const Rgba kDay{0.8f, 0.8f, 0.9f, 1};
const Rgba kNight{0.0f, 0.1f, 0.2f, 0.5f};

// A clock with every reference it needs, in a scene of its own.
struct ClockFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  TIME* clock = nullptr;
  LightSource* sun = nullptr;
  LightSource* moon = nullptr;
  MeshVisual* stars = nullptr;
  UiText* label = nullptr;
  MaterialRef sky = MaterialRef::create(Rgba::white(), "Sky");

  void SetUp() override {
    TimeControl::reset();
    RenderSettings::reset();
    // Static flags outlive the clock, so a test would otherwise start with the weather and the day
    // of the one before it.
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    SceneObject& pivot = scene->create("TIME");
    sun = &scene->create("Sun", &pivot).add<LightSource>(LightType::Directional);
    moon = &scene->create("Moon", &pivot).add<LightSource>(LightType::Directional);
    stars = &scene->create("Stars", &pivot).add<MeshVisual>(Mesh::dome(), MaterialRef::create(Rgba::white().withAlpha(0)));
    label = &scene->create("Hour").add<UiText>();
    clock = &pivot.add<TIME>();
    clock->Sun = sun;
    clock->moon = moon;
    clock->ColorD = kDay;
    clock->ColorN = kNight;
    clock->skybox = sky;
    clock->star = stars;
    clock->textTIME = label;
  }
  void TearDown() override {
    // The clock must still exist here. Destroying it and running one more frame also takes away
    // its report probes and its script commands, which would otherwise point at a dead clock.
    scene->destroy(clock->object());
    runtime.frame(kDt);
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    RenderSettings::reset();
  }
  void frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) runtime.frame(dt);
  }
  // Puts the clock at `hour` with no advance window open for a long while.
  void holdAt(float hour) {
    // The advance window opens only after DelayTime seconds, so with 1e9 the angle stays where
    // setHour puts it for the length of a test.
    clock->DelayTime = 1e9f;
    clock->setHour(hour);
  }
  float starAlpha() const { return stars->material()->color.a; }
};

TEST_F(ClockFixture, StartsAtHundredDegreesAsADayWithNightFogDriftingTowardDay) {
  clock->angulo = 300;  // whatever the designer left is overwritten
  frames(1);
  EXPECT_FLOAT_EQ(clock->angulo, 100);
  // 100 degrees / 15 = 6.667 hours; the label drops the fraction and shows 6:00.
  EXPECT_NEAR(clock->horas, 6.667f, 1e-3f);
  EXPECT_EQ(label->text, "6:00");
  EXPECT_TRUE(TIME::Day);  // the first frame still sees the 10 set before it
  EXPECT_FALSE(moon->object().activeSelf());
  EXPECT_GE(clock->LimtThunder, 3);
  EXPECT_LE(clock->LimtThunder, 9);
  EXPECT_EQ(clock->LimtThunder, std::floor(clock->LimtThunder));
  EXPECT_EQ(RenderSettings::fogColor, kNight);  // the fog goes out at the night colour
  frames(1);
  // One blend step from the starting 0.2 toward 0.5 with a share of 0.002 gives 0.2006.
  EXPECT_NEAR(RenderSettings::reflectionIntensity, 0.2f + 0.3f * 0.002f, 1e-6f);
  frames(8);  // then the step blends pull it toward day
  // Ten frames of 1/64 s hold about seven physics steps of 0.02 s. Each adds at most 0.8 * 0.002 =
  // 0.0016 to red, so it has risen by about 0.011, short of the 0.02 allowed.
  EXPECT_GT(clock->Real.r, kNight.r);
  EXPECT_LT(clock->Real.r, kNight.r + 0.02f);
}

TEST_F(ClockFixture, HourAndLabelComeFromTheAngleAndExactly360IsNotWrapped) {
  frames(1);
  struct Case {
    float angle, hour;
    const char* label;
  };
  // The hour is the angle divided by 15 and the label its whole part: 187.5 gives 12.5 and 12:00.
  // 360 is still 24:00, because only an angle above 360 goes back to 0.
  for (Case c : {Case{0, 0, "0:00"}, Case{14.9f, 0.9933f, "0:00"}, Case{15, 1, "1:00"}, Case{90, 6, "6:00"},
                 Case{187.5f, 12.5f, "12:00"}, Case{269.9f, 17.993f, "17:00"}, Case{270, 18, "18:00"},
                 Case{360, 24, "24:00"}}) {
    clock->angulo = c.angle;
    frames(1);
    EXPECT_NEAR(clock->horas, c.hour, 1e-3f) << c.angle;
    EXPECT_EQ(label->text, c.label) << c.angle;
    EXPECT_EQ(clock->rotation, (Vec3{c.angle, 330, 0})) << c.angle;
  }
  clock->angulo = 360.01f;  // past 360 by any amount: back to 0 on the next frame
  frames(1);
  EXPECT_FLOAT_EQ(clock->angulo, 0);
  EXPECT_EQ(label->text, "0:00");
}

TEST_F(ClockFixture, TheObjectTurnsToTheAngleBeforeThisFramesAdvance) {
  frames(1);
  clock->angulo = 200;
  frames(1);
  const Quat want = Quat::euler(200, 330, 0);
  const Quat got = clock->object().localRotation();
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w), 1.0f, 1e-5f);
}

TEST_F(ClockFixture, AdvancesHalfADegreeInAWindowEveryTenSeconds) {
  frames(1);
  const float start = clock->angulo;
  while (clock->timeRotation() <= 10.0f) frames(1);  // the first frame past ten seconds
  // The frame that passes ten seconds already advances: 5 degrees a second for 1/64 s is about
  // 0.078 degrees.
  EXPECT_NEAR(clock->angulo - start, 5 * kDt, 1e-4f);
  while (clock->timeRotation() > 0.0f) frames(1);
  // Open from just past 10 s to just past 10.1 s: 0.1 s plus the frame that crosses it.
  const float advanced = clock->angulo - start;
  EXPECT_GT(advanced, 0.5f);
  // A window of 0.1 s gives 0.5 degrees, and two frames of slack at its edges bring the limit to
  // about 0.656.
  EXPECT_LT(advanced, 0.5f + 2 * 5 * kDt);
  // Nine seconds stay inside the next ten-second wait, so no second window can open and the angle
  // must not move.
  frames(64 * 9);  // nine quiet seconds
  EXPECT_FLOAT_EQ(clock->angulo - start, advanced);
}

TEST_F(ClockFixture, DayIsTheHalfOpenRangeSixToEighteen) {
  frames(1);
  struct Case {
    float hour;
    bool day;
  };
  // The cases sit on both sides of each edge: 6 is already day, 18 is already night.
  for (Case c : {Case{0, false}, Case{5.99f, false}, Case{6, true}, Case{12, true}, Case{17.5f, true},
                 Case{17.99f, true}, Case{18, false}, Case{23.9f, false}}) {
    holdAt(c.hour);
    frames(1);
    EXPECT_EQ(TIME::Day, c.day) << c.hour;
    // By night the sun loses only its light component, while the moon is switched as a whole
    // object, hence the two ways of asking.
    EXPECT_EQ(sun->enabled(), c.day) << c.hour;
    EXPECT_EQ(moon->object().activeSelf(), !c.day) << c.hour;
  }
}

TEST_F(ClockFixture, PerFrameBlendsMoveAFixedShareTowardTheHoursTargets) {
  frames(1);
  struct Case {
    float hour;
    bool rain;
    float ambient, sunTarget, sunShare;  // sunShare 0: the sun is off and left alone
  };
  // At 10 without rain the sun goes from 0.6 to 0.6 + 0.6 * 0.002 = 0.6012; rain pulls it toward 0
  // ten times as fast, to 0.588. At 17.5 it is still day, but the sun already fades to 0 at the
  // slow share, rain or not.
  for (Case c : {Case{10, false, 0.7f, 1.2f, 0.002f}, Case{10, true, 0.7f, 0.0f, 0.02f},
                 Case{17.5f, false, 0.7f, 0.0f, 0.002f}, Case{17.5f, true, 0.7f, 0.0f, 0.002f},
                 Case{22, false, 0.4f, 0.6f, 0.0f}}) {
    holdAt(c.hour);
    frames(1);  // the branch follows the hour from here on
    TIME::rain = c.rain;
    // Start values away from their targets make a single step measurable; ambient by day goes from
    // 1 to 1 - 0.3 * 0.002 = 0.9994.
    RenderSettings::ambientIntensity = 1.0f;
    clock->intRefl = 0.0f;
    sun->intensity = 0.6f;
    frames(1);
    EXPECT_NEAR(RenderSettings::ambientIntensity, 1.0f + (c.ambient - 1.0f) * 0.002f, 1e-6f) << c.hour;
    EXPECT_NEAR(clock->intRefl, 0.5f * 0.002f, 1e-6f) << c.hour;
    EXPECT_NEAR(sun->intensity, 0.6f + (c.sunTarget - 0.6f) * c.sunShare, 1e-6f) << c.hour << " rain " << c.rain;
  }
}

TEST_F(ClockFixture, FogAndExposureFollowThePhysicsStepsNotTheFrames) {
  frames(1);
  holdAt(12);
  auto exposureAfterASecondAt = [&](float dt) {
    frames(1);
    clock->settle();
    // Settling has just put the fog at the day colour, so it is set back to night to give both
    // runs the same distance to cover.
    clock->Real = kNight;
    RenderSettings::ambientIntensity = 1.0f;
    const long steps = runtime.physicsSteps();
    const long before = runtime.frames();
    frames(static_cast<int>(std::lround(1.0f / dt)), dt);
    EXPECT_EQ(runtime.frames() - before, std::lround(1.0f / dt));
    return std::pair{runtime.physicsSteps() - steps, clock->Real.b};
  };
  auto [steps30, fog30] = exposureAfterASecondAt(1.0f / 30);
  const float ambient30 = RenderSettings::ambientIntensity;
  auto [steps120, fog120] = exposureAfterASecondAt(1.0f / 120);
  const float ambient120 = RenderSettings::ambientIntensity;
  EXPECT_NEAR(steps30, 50, 1);
  EXPECT_NEAR(steps120, 50, 1);
  // After n steps a blend with share s has covered 1 - (1 - s)^n of the way. Fifty steps of 0.002
  // cover about 9.5 percent, which takes blue from 0.2 to about 0.267.
  const float expected = kNight.b + (kDay.b - kNight.b) * (1 - std::pow(1 - 0.002f, 50.0f));
  EXPECT_NEAR(fog30, expected, 2e-4f);
  EXPECT_NEAR(fog120, expected, 2e-4f);
  // Ambient light blends once a frame: 30 frames bring it from 1 to about 0.98, 120 frames to
  // about 0.94.
  EXPECT_LT(ambient120, ambient30 - 0.03f);  // four times the frames, four times the steps toward 0.7
}

TEST_F(ClockFixture, ExposureRisesByDayAndFallsByNightAtTheirStepRates) {
  frames(1);
  struct Case {
    float hour, from, target, share;
  };
  for (Case c : {Case{12, 0, 1.8f, 0.005f}, Case{20, 1.8f, 0, 0.001f}}) {
    holdAt(c.hour < 18 ? 20.0f : 12.0f);  // start from the other end
    clock->settle();
    holdAt(c.hour);
    // Setting the hour alone leaves the exposure at the settled value of the opposite hour, so the
    // whole range from 0 to 1.8 lies ahead.
    ASSERT_FLOAT_EQ(clock->exposure(), c.from);
    const long steps = runtime.physicsSteps();
    frames(64);
    const float n = static_cast<float>(runtime.physicsSteps() - steps);
    // In about 50 steps the day's share of 0.005 lifts the exposure from 0 to about 0.40, while
    // the night's 0.001 lowers it from 1.8 only to about 1.71.
    EXPECT_NEAR(clock->exposure(), c.target + (c.from - c.target) * std::pow(1 - c.share, n), 1e-4f) << c.hour;
    EXPECT_FLOAT_EQ(sky->getFloat("_Exposure"), clock->exposure()) << "the sky shows it a frame later at most";
  }
}

TEST_F(ClockFixture, DawnRunsBothTheDawnAndTheNightBlendsAndSettlesBetween) {
  frames(1);
  holdAt(5.5f);
  // A frame as long as the physics step gives one step a frame, so 8000 frames are enough for the
  // two opposing blends to reach their balance.
  for (int i = 0; i < 8000; ++i) runtime.frame(Time::fixedDeltaTime);
  // 0.9 is halfway between the night's 0 and the day's 1.8. The fog balances elsewhere, two thirds
  // of the way to day, which puts green at about 0.567.
  EXPECT_NEAR(clock->exposure(), 0.9f, 0.01f);
  const float share = (clock->Real.g - kNight.g) / (kDay.g - kNight.g);
  EXPECT_NEAR(share, 2.0f / 3.0f, 0.01f);
  EXPECT_FALSE(TIME::Day);
  // Where the long wait ended is where settle puts it at once.
  const float exposure = clock->exposure();
  const Rgba fog = clock->Real;
  clock->settle();
  EXPECT_NEAR(clock->exposure(), exposure, 2e-3f);
  EXPECT_NEAR(clock->Real.g, fog.g, 2e-3f);
}

TEST_F(ClockFixture, AStrongTransitionWithRainSnapsTheFogInOneStep) {
  frames(1);
  holdAt(12);
  clock->timeTransition = 200;
  TIME::rain = true;
  clock->Real = kNight;
  // A frame of 1/64 s is shorter than a physics step of 0.02 s and may hold none, so frames run
  // until a step has happened.
  const long steps = runtime.physicsSteps();
  while (runtime.physicsSteps() == steps) frames(1);
  EXPECT_EQ(clock->Real, kDay);
}

TEST_F(ClockFixture, StarsFadeInAtNightAndOutByDayAtAFifthASecond) {
  frames(1);
  holdAt(22);
  frames(1);
  // One frame adds 0.2 / 64 = 0.003125, so a full fade takes 320 frames, or five seconds; the six
  // seconds below leave room to spare.
  EXPECT_NEAR(starAlpha(), 0.2f * kDt, 1e-6f);
  frames(64 * 6);
  EXPECT_GE(starAlpha(), 1.0f);
  EXPECT_LT(starAlpha(), 1.0f + 0.2f * kDt + 1e-6f);  // stops one step past full at most
  holdAt(12);
  frames(1);
  EXPECT_LT(starAlpha(), 1.0f);
  frames(64 * 6);
  EXPECT_LE(starAlpha(), 0.0f);
  EXPECT_GT(starAlpha(), -0.2f * kDt - 1e-6f);
  EXPECT_EQ(stars->material()->color.r, 1.0f);  // only the alpha changes
}

TEST_F(ClockFixture, AMissingReferenceEndsThatFramesWorkWhereItIsUsed) {
  frames(1);
  clock->moon = nullptr;
  // 200 degrees is 13.33 hours and so day. Starting from false shows whether the frame got as far
  // as setting the flag.
  TIME::Day = false;
  clock->Real = Rgba{0.3f, 0.3f, 0.3f, 1};
  const std::string before = label->text;
  clock->angulo = 200;
  frames(1);
  EXPECT_FALSE(TIME::Day);  // stopped at the moon, before the flag
  EXPECT_EQ(label->text, before);
  EXPECT_NEAR(RenderSettings::fogColor.r, clock->Real.r, 0.01f);  // the copy before it ran
  clock->moon = moon;
  frames(1);
  EXPECT_TRUE(TIME::Day);
  EXPECT_EQ(label->text, "13:00");
}

TEST_F(ClockFixture, ScriptsSetTheHourAndReadTheClock) {
  frames(1);
  EXPECT_EQ(ReportProbes::read("clock.hour"), nlohmann::json(clock->horas));
  // An empty string means that the command ran; a refusal returns a text, as for hour 25 and for a
  // call without an hour.
  EXPECT_EQ(DebugCommands::run("setHour", {{"hour", 21}}), "");
  frames(1);
  EXPECT_FLOAT_EQ(ReportProbes::read("clock.hour").get<float>(), 21.0f);
  EXPECT_EQ(ReportProbes::read("clock.day"), false);
  EXPECT_EQ(ReportProbes::read("clock.rain"), false);
  // One frame could not blend this far, so the command must also settle the look; setHour on the
  // clock does not.
  EXPECT_EQ(clock->Real, kNight);  // the night shows at once
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0.4f);
  EXPECT_NE(DebugCommands::run("setHour", {{"hour", 25}}), "");
  EXPECT_NE(DebugCommands::run("setHour", nlohmann::json::object()), "");
  scene->destroy(clock->object());
  frames(1);
  EXPECT_FALSE(ReportProbes::has("clock.hour"));
  EXPECT_FALSE(DebugCommands::has("setHour"));
  SetUp();  // a clock for the tear-down to remove
}

TEST(MotoClock, StartsAtSixAndTurnsFiveDegreesASecondForHalfASecondEveryTen) {
  TimeControl::reset();
  Runtime runtime;
  runtime.setScene(std::make_unique<Scene>("menu"));
  Scene& scene = *runtime.scene();
  auto& label = scene.create("Hour").add<UiText>();
  SceneObject& dial = scene.create("Dial");
  auto& moto = dial.add<MOTO>();
  moto.text = &label;
  // The first frame replaces this angle with 90, which is 90 / 15 = 6 hours.
  moto.angulo = 10;
  runtime.frame(kDt);
  EXPECT_FLOAT_EQ(moto.angulo, 90);
  EXPECT_FLOAT_EQ(moto.horas, 6);
  EXPECT_EQ(label.text, "6");
  EXPECT_EQ(moto.rotation, (Vec3{90, 0, 0}));
  while (moto.timeRotation() > 0 || moto.angulo == 90) runtime.frame(kDt);
  // The loop also waits for the angle to leave 90, so it cannot end before the first window opens.
  // Half a second at 5 degrees a second is 2.5 degrees, with up to two frames, about 0.156, on
  // top.
  EXPECT_GT(moto.angulo - 90, 2.5f);
  EXPECT_LT(moto.angulo - 90, 2.5f + 2 * 5 * kDt);
  moto.angulo = 360.5f;
  runtime.frame(kDt);
  EXPECT_FLOAT_EQ(moto.angulo, 0);
  EXPECT_EQ(label.text, "0");
}

}  // namespace
