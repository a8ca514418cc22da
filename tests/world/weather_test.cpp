#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "content/world/ClockRig.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiText.h"
#include "world/Storm.h"
#include "content/world/SkyFlash.h"
#include "world/TIME.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary
const Rgba kDay{0.8f, 0.8f, 0.9f, 1};
const Rgba kNight{0.0f, 0.1f, 0.2f, 1};

struct Runner : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;

  void SetUp() override {
    TimeControl::reset();
    RenderSettings::reset();
    Input::reset();
    Random::seed(42);
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    runtime.addService(std::make_unique<InputSystem>());
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
  }
  void TearDown() override {
    runtime.setScene(nullptr);
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    RenderSettings::reset();
    Input::reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
};

// A clock with its weather: an authored cloud layer, the fair and the rain clouds, the rain.
struct WeatherFixture : Runner {
  TIME* clock = nullptr;
  MeshVisual* cloud = nullptr;
  SceneObject* rainFx = nullptr;
  MaterialRef authored = MaterialRef::create(Rgba{0.2f, 0.3f, 0.4f, 1}, "Authored");
  MaterialRef fair = MaterialRef::create(Rgba{1, 0.9f, 0.8f, 1}, "Fair");
  MaterialRef wet = MaterialRef::create(Rgba{0.3f, 0.3f, 0.35f, 1}, "Wet");

  void SetUp() override {
    Runner::SetUp();
    Scene::BuildScope scope(*scene);
    SceneObject& pivot = scene->create("TIME");
    clock = &pivot.add<TIME>();
    clock->Sun = &scene->create("Sun", &pivot).add<LightSource>(LightType::Directional);
    clock->moon = &scene->create("Moon", &pivot).add<LightSource>(LightType::Directional);
    clock->star = &scene->create("Stars").add<MeshVisual>(Mesh::dome(), MaterialRef::create(Rgba::white()));
    clock->textTIME = &scene->create("Hour").add<UiText>();
    clock->skybox = MaterialRef::create();
    clock->ColorD = kDay;
    clock->ColorN = kNight;
    cloud = &scene->create("Clouds").add<MeshVisual>(Mesh::dome(), authored);
    clock->Cloud = cloud;
    clock->Clouds = {fair, wet};
    rainFx = &scene->create("Rain");
    rainFx->setActive(false);
    clock->rainParticle = rainFx;
    clock->DelayTime = 1e9f;  // the hour stays where a test puts it
  }
  float alpha() const { return cloud->material()->color.a; }
  // Runs frames until `done` holds; the number of frames it took, or -1 past `limit`.
  template <class F>
  int framesUntil(F done, int limit = 64 * 400) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (done()) return i;
    }
    return -1;
  }
  // The clock at `hour` with fair clouds fully in, as a while of dry weather leaves it.
  void dryAt(float hour) {
    frames(1);
    clock->setHour(hour);
    ASSERT_GT(framesUntil([&] { return clock->fairCloudsIn() && alpha() >= 1; }), 0);
  }
  // Starts a spell and runs until rain falls.
  void rainingAt(float hour) {
    dryAt(hour);
    clock->startRain();
    ASSERT_GT(framesUntil([&] { return rainFx->activeSelf(); }), 0);
  }
};

TEST(RainHour, DrawsFromTheListsWithTheirChances) {
  Random::seed(7);
  const std::set<int> allowed{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  std::map<int, int> count;
  constexpr int n = 101000;
  for (int i = 0; i < n; ++i) ++count[TIME::RandonRain()];
  for (auto [hour, times] : count) EXPECT_TRUE(allowed.count(hour)) << hour;
  struct Share {
    int hour;
    double expected;  // of all draws
  };
  for (const Share& s : {Share{13, 20.0 / 101}, Share{11, 5.0 / 101}, Share{7, 10.0 / 7 / 101},
                         Share{21, (10.0 / 7 + 6.0 / 8) / 101}, Share{0, 6.0 / 8 / 101}}) {
    EXPECT_NEAR(count[s.hour] / double(n), s.expected, 0.004) << s.hour;
  }
  EXPECT_EQ(count.size(), 22u);  // every hour from 0 to 21 comes up
}

TEST_F(WeatherFixture, DryStartFadesTheAuthoredCloudsOutThenTheFairOnesIn) {
  frames(64);
  EXPECT_NEAR(alpha(), 1 - 0.2f, 1e-4f);  // 0.2 a second
  EXPECT_EQ(cloud->material(), authored);
  const int out = framesUntil([&] { return clock->fairCloudsIn(); });
  EXPECT_NEAR((64 + out) * kDt, 5.0f, 0.05f);
  EXPECT_EQ(cloud->material(), fair);
  EXPECT_EQ(fair->color.a, 0.0f);
  EXPECT_EQ(fair->color.r, 1.0f);  // only the alpha is touched
  const int in = framesUntil([&] { return alpha() >= 1; });
  EXPECT_NEAR(in * kDt, 5.0f, 0.05f);
  frames(64);
  EXPECT_LT(alpha(), 1 + 0.2f * kDt + 1e-5f);  // stops one step past full at most
  EXPECT_FALSE(rainFx->activeSelf());
  EXPECT_FALSE(TIME::rain);
}

TEST_F(WeatherFixture, CloudsDriftWithTheFrameTime) {
  frames(640);
  EXPECT_NEAR(clock->cloudOffset().x, 0.003f * 10, 1e-5f);
  EXPECT_EQ(clock->cloudOffset().x, clock->cloudOffset().y);
  const Vec2 offset = cloud->material()->getTextureOffset("_MainTex");
  EXPECT_EQ(offset.x, clock->cloudOffset().x);
}

TEST_F(WeatherFixture, TheRainHourStartsASpellThatEndsAfterItsDrawnLength) {
  dryAt(12);
  const int hour = clock->getRain();
  EXPECT_FALSE(TIME::rain);
  clock->setHour(hour + 0.05f);
  frames(1);
  EXPECT_TRUE(TIME::rain);
  EXPECT_GE(clock->limtRain(), 60.0f);
  EXPECT_LE(clock->limtRain(), 179.0f);
  clock->setHour(hour + 0.2f);  // out of the window: the length drawn last holds
  const float length = clock->limtRain();
  // Fair clouds out, rain clouds in, and only then rain.
  const int falls = framesUntil([&] { return rainFx->activeSelf(); });
  EXPECT_NEAR(falls * kDt, 10.0f, 0.1f);
  EXPECT_EQ(cloud->material(), wet);
  EXPECT_FALSE(TIME::IA_Rain);  // read before this frame's switch
  frames(1);
  EXPECT_TRUE(TIME::IA_Rain);
  const int ends = framesUntil([&] { return !TIME::rain; });
  EXPECT_NEAR((1 + falls + 1 + ends) * kDt, length, 2 * kDt);
  EXPECT_EQ(clock->timeRain(), 0.0f);
  frames(1);
  EXPECT_FALSE(rainFx->activeSelf());  // stops at once
  EXPECT_LT(alpha(), 1.0f);            // and the rain clouds fade out
  framesUntil([&] { return clock->fairCloudsIn(); });
  EXPECT_EQ(cloud->material(), fair);
}

TEST_F(WeatherFixture, TheHourWindowIsOpenOnlyStrictlyInside) {
  dryAt(12);
  const int hour = clock->getRain();
  for (float at : {float(hour), hour + 0.1f, hour + 0.11f, hour - 0.01f}) {
    clock->setHour(at);
    frames(1);
    EXPECT_FALSE(TIME::rain) << at;
  }
}

TEST_F(WeatherFixture, AWholeDayBringsItsRainAtTheDrawnHourAndANewHourAfterMidnight) {
  frames(1);
  clock->DelayTime = 0.0f;  // the clock runs without pause
  clock->speedRotation = 60.0f;  // four game hours a second
  const int today = clock->getRain();
  bool rained = false;
  float startedAt = -1;
  for (int i = 0; i < 64 * 6 && clock->angulo <= 360; ++i) {
    frames(1);
    if (TIME::rain && !rained) startedAt = clock->horas;
    rained = rained || TIME::rain;
  }
  ASSERT_GT(today, 6) << "pick a seed whose first rain hour comes after the start";
  {
    ASSERT_TRUE(rained);
    EXPECT_GT(startedAt, today);
    EXPECT_LT(startedAt, today + 0.1f);
  }
  frames(2);  // past midnight: a fresh hour for the new day
  EXPECT_LT(clock->angulo, 10.0f);
}

TEST_F(WeatherFixture, TheKeyAndTheScriptStartRainWithoutWaitingForTheHour) {
  dryAt(8);
  Input::injectKey("p", true);
  frames(1);
  EXPECT_TRUE(TIME::rain);
  Input::injectKey("p", false);
  TIME::rain = false;
  frames(1);
  EXPECT_EQ(DebugCommands::run("startRain", {}), "");
  EXPECT_TRUE(TIME::rain);
  EXPECT_EQ(ReportProbes::read("clock.rain"), true);
  // Pressed during a spell: a new length, the time so far kept.
  frames(64);
  const float soFar = clock->timeRain();
  clock->startRain();
  EXPECT_EQ(clock->timeRain(), soFar);
}

TEST_F(WeatherFixture, ThunderFlashesTheFogThriceAPeriodAndItRecovers) {
  rainingAt(12);
  EXPECT_TRUE(TIME::Day);
  clock->TimeThunder = 0.0f;
  clock->LimtThunder = 5.0f;
  clock->Real = kDay;
  struct Moment {
    int frame;    // frames into the period
    bool flash;
  };
  // Flashes in (0, 0.1), (0.3, 0.4) and (0.7, 0.8) seconds of the period.
  int at = 0;
  for (const Moment& m : {Moment{1, true}, Moment{6, true}, Moment{8, false}, Moment{19, false},
                          Moment{21, true}, Moment{25, true}, Moment{27, false}, Moment{46, true},
                          Moment{54, false}}) {
    frames(m.frame - at);
    at = m.frame;
    if (m.flash)
      EXPECT_EQ(clock->Real, (Rgba{1, 1, 1, 1})) << m.frame;
    else
      EXPECT_NE(clock->Real, (Rgba{1, 1, 1, 1})) << m.frame;
  }
  // The rain-rate blend pulls the fog back to the day colour between flashes.
  frames(64 * 3);
  EXPECT_NEAR(clock->Real.r, kDay.r, 1e-3f);
  // The period ends and the next one starts with a flash on the following frame.
  const int ends = framesUntil([&] { return clock->TimeThunder == 0.0f; });
  EXPECT_NEAR((at + 64 * 3 + ends) * kDt, 5.0f, 2 * kDt);
  EXPECT_GE(clock->LimtThunder, 3.0f);
  EXPECT_LE(clock->LimtThunder, 9.0f);
  frames(1);
  EXPECT_EQ(clock->Real, (Rgba{1, 1, 1, 1}));
}

TEST_F(WeatherFixture, NightThunderIsGreyAndNoneFlashesWhileTheRainIsOff) {
  rainingAt(22);
  clock->TimeThunder = 0.0f;
  frames(1);
  EXPECT_EQ(clock->Real, (Rgba{0.5f, 0.5f, 0.5f, 1}));
  TIME::rain = false;  // the spell ends: the rain goes off
  frames(1);
  clock->TimeThunder = 0.0f;
  frames(64);
  EXPECT_NE(clock->Real, (Rgba{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(clock->TimeThunder, 0.0f);  // it waits for the next spell
}

TEST_F(WeatherFixture, AMissingRainEffectEndsTheWeatherButNotTheClock) {
  dryAt(12);
  clock->rainParticle = nullptr;
  const Vec2 before = clock->cloudOffset();
  clock->setHour(14);
  frames(1);
  EXPECT_EQ(clock->textTIME->text, "14:00");
  EXPECT_GT(clock->cloudOffset().x, before.x);  // the drift comes first
  clock->Clouds.resize(1);
  clock->rainParticle = rainFx;
  clock->startRain();
  framesUntil([&] { return alpha() <= 0; });
  frames(5);
  EXPECT_EQ(cloud->material(), fair);  // no rain clouds to swap in
  EXPECT_FALSE(clock->rainCloudsIn());
}

// The city's rig: fair clouds fade in over a clear sky and darken with it at night;
// the rain and its lightning overlay wait switched off.
TEST_F(Runner, TheCityRigStartsClearAndShadesItsCloudsWithTheSky) {
  TIME& clock = buildClockRig(*scene);
  frames(2);
  EXPECT_EQ(clock.Cloud->material(), clock.Clouds[0]);  // swapped in at once, clear
  EXPECT_FALSE(clock.rainParticle->activeSelf());
  Storm* storm = clock.rainParticle->getInChildren<Storm>(true);
  ASSERT_NE(storm, nullptr);
  EXPECT_FALSE(storm->data.empty());
  clock.setHour(12);
  clock.settle();
  frames(1);
  const float dayRed = clock.Clouds[0]->color.r;
  clock.setHour(22);
  clock.settle();
  frames(1);
  EXPECT_LT(clock.Clouds[0]->color.r, dayRed * 0.2f);
  EXPECT_LT(clock.Clouds[1]->color.r, 0.1f);
  EXPECT_GT(clock.Cloud->material()->color.a, 0.0f);  // the alpha is the clock's alone
}

// Under the city's rain clouds the sky greys and darkens and the stars go, and a strike
// draws its bolt in the sky (never over the screen) and lights the sky a moment.
TEST_F(Runner, TheCitySkyDarkensUnderTheRainCloudsAndFlashesWithTheLightning) {
  TIME& clock = buildClockRig(*scene);
  clock.setHour(12);
  clock.settle();
  frames(2);
  const MaterialRef& sky = clock.skybox;
  auto level = [](const Rgba& c) { return c.r + c.g + c.b; };
  const Rgba fairTint = sky->getColor("_SkyTint");
  const float fairBlue = fairTint.b - fairTint.r;
  clock.startRain();
  for (int i = 0; i < 64 * 60 && !clock.rainParticle->activeSelf(); ++i) frames(1);
  ASSERT_TRUE(clock.rainParticle->activeSelf()) << "rain falls under full rain clouds";
  const Rgba wetTint = sky->getColor("_SkyTint");
  EXPECT_LT(level(wetTint), level(fairTint) * 0.7f);
  EXPECT_LT(wetTint.b - wetTint.r, fairBlue * 0.3f) << "grey, not blue";
  EXPECT_LT(clock.star->material()->color.b, 0.05f) << "no stars through the clouds";

  Storm& storm = *clock.rainParticle->getInChildren<Storm>();
  SkyFlash& flash = *clock.rainParticle->getInChildren<SkyFlash>();
  frames(1);
  storm.Test();
  frames(2);
  EXPECT_GT(flash.strength(), 0.9f);
  EXPECT_TRUE(flash.bolt->isActiveAndEnabled());
  EXPECT_TRUE(flash.bolt->skyLayer);
  EXPECT_EQ(flash.bolt->material()->mainTexture->id(), storm.img->texture) << "the picture the storm chose";
  EXPECT_FALSE(storm.img->object().activeInHierarchy()) << "nothing drawn over the street";
  EXPECT_GT(level(sky->getColor("_SkyTint")), level(wetTint) + 0.5f) << "the sky lights up";
  frames(64 * 2);
  EXPECT_FALSE(flash.bolt->isActiveAndEnabled()) << "gone when the flashes have faded";
}

// A lightning overlay with two pictures.
struct StormFixture : Runner {
  Storm* storm = nullptr;
  UiImage* image = nullptr;
  TextureRef a = Texture::solid(Rgba::white()), b = Texture::solid(Rgba::white());

  void SetUp() override {
    Runner::SetUp();
    Scene::BuildScope scope(*scene);
    SceneObject& o = scene->create("Storm");
    image = &o.add<UiImage>();
    storm = &o.add<Storm>();
    storm->img = image;
    storm->data = {a, b};
  }
};

TEST_F(StormFixture, FirstStrikeComesTwoToFiveSecondsInAndFlashesFourTimes) {
  const int first = [&] {
    for (int i = 1; i < 64 * 6; ++i) {
      frames(1);
      if (storm->color().a == 1.0f) return i;
    }
    return -1;
  }();
  EXPECT_GE(first * kDt, 2.0f);
  EXPECT_LE(first * kDt, 5.0f + kDt);
  EXPECT_EQ(image->sprite, UiSprite::Image);
  EXPECT_TRUE(image->texture == a->id() || image->texture == b->id());
  EXPECT_GE(storm->timeToStrike(), 0.0f);
  EXPECT_LE(storm->timeToStrike(), 3.0f + kDt);
  frames(1);
  EXPECT_EQ(image->color.a, 1.0f);  // the overlay shows the colour of the frame before
  frames(11);
  EXPECT_LT(image->color.a, 1.0f);  // fading a unit a second
  EXPECT_GT(image->color.a, 0.8f);
  frames(2);
  EXPECT_NEAR(storm->color().a, 0.7f, 0.05f);
  EXPECT_EQ(storm->flashes(), 1);
  frames(100);
  EXPECT_EQ(storm->flashes(), 3);  // after 0.2, 0.4 and 0.6 s, then no more
  EXPECT_EQ(storm->color().a, 0.0f);  // not below 0
}

TEST_F(StormFixture, TestStrikesAtOnceAndNoPictureMeansNoFlash) {
  frames(1);
  EXPECT_TRUE(storm->callOperation("Test"));
  EXPECT_EQ(storm->color().a, 1.0f);
  frames(64);
  storm->data.clear();
  const float fading = storm->color().a;
  storm->Test();
  EXPECT_EQ(storm->color().a, fading);
  EXPECT_LE(storm->timeToStrike(), 3.0f);
  frames(64);
  EXPECT_EQ(storm->flashes(), 3);  // no after-flashes queued by the empty strike
}

}  // namespace
