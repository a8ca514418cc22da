/*
 * Tests the lights that follow the day flag and the camera: house windows that fade over twenty
 * seconds, city blocks that swap a detailed model for a low one, street lamps that switch at
 * night, and a zone that takes over a shared light when the player enters. The house tests build
 * the real clock and let it turn TIME::Day, so a change of hour reaches the lights through a
 * frame. The lamp tests have no clock and set the flag by hand. The zone test calls the trigger
 * directly and runs no frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/world/ClockRig.h"
#include "core/Runtime.h"
#include "core/physics/CollisionShape.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "player/Player.h"
#include "world/LODlight.h"
#include "world/LOD_block.h"
#include "world/LightInternal.h"
#include "world/TIME.h"
#include "world/light.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary: 20 s is 1280 frames
constexpr int kFade = 1280;

// Common ground for the tests below: a fresh scene, a fixed random seed and cleared static flags,
// so that one test's night or rain does not reach the next.
struct Lights : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;

  void SetUp() override {
    TimeControl::reset();
    RenderSettings::reset();
    Random::seed(3);
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
  }
  void TearDown() override {
    // The scene goes first, so the flags are cleared when none of its components is left to run.
    runtime.setScene(nullptr);
    TIME::Day = TIME::rain = TIME::IA_Rain = false;
    RenderSettings::reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  // The tag marks this object as the main camera, the point from which blocks and lamps measure
  // their distance.
  SceneObject& camera(const Vec3& at) {
    SceneObject& cam = scene->create("Camera");
    cam.setTag("MainCamera");
    cam.setPosition(at);
    return cam;
  }
};

// The real clock turning the flag, and the house lights after it, as in the city.
struct HouseLights : Lights {
  TIME* clock = nullptr;
  LightInternal* lights = nullptr;
  MaterialRef walls = MaterialRef::create(Rgba::white(), "Walls");
  MaterialRef rooms = MaterialRef::create(Rgba::white(), "Rooms");
  MaterialRef glass = MaterialRef::create(Rgba{0.5f, 0.6f, 0.7f, 0.5f}, "Glass");
  const Rgba day{0.2f, 0.3f, 0.4f, 1};
  const Rgba night{1.0f, 0.8f, 0.4f, 1};

  // The lights are added separately so that a test can run the clock into the night before they
  // exist.
  void build() {
    clock = &buildClockRig(*scene);
    addLights();
  }
  void addLights() {
    Scene::BuildScope scope(*scene);
    lights = &scene->create("HouseLights").add<LightInternal>();
    // Both materials get the same emission, so expectEmission checks the pair; the glass is apart
    // because only its alpha is driven.
    lights->mat = {walls, rooms};
    lights->ColorDay = day;
    lights->ColorNight = night;
    lights->Glass = glass;
  }
  void expectEmission(const Rgba& c, float tolerance) {
    for (const MaterialRef& m : {walls, rooms}) {
      const Rgba e = m->getColor("_EmissionColor");
      EXPECT_NEAR(e.r, c.r, tolerance);
      EXPECT_NEAR(e.g, c.g, tolerance);
      EXPECT_NEAR(e.b, c.b, tolerance);
      EXPECT_NEAR(e.a, c.a, tolerance);
    }
  }
};

// The first frame of the city is a day frame: the day look starts, the glass toward 0.8.
TEST_F(HouseLights, TheFirstDayFrameStartsTheDayLookAndItIsReachedAfterTwentySeconds) {
  build();
  frames(1);
  EXPECT_TRUE(TIME::Day);
  EXPECT_FALSE(lights->nightLook());
  frames(63);
  // One second into the fade the alpha has left 0.5 but is still well short of 0.8, so the look
  // does not jump.
  EXPECT_GT(glass->color.a, 0.5f);
  EXPECT_LT(glass->color.a, LightInternal::GlassDay - 0.03f);
  // 1 + 63 + 1216 = 1280 frames, exactly the twenty seconds of the fade.
  frames(kFade - 64);
  expectEmission(day, 1e-6f);
  EXPECT_FLOAT_EQ(glass->color.a, LightInternal::GlassDay);
  EXPECT_FLOAT_EQ(glass->color.r, 0.5f) << "only the glass's alpha is driven";
}

// A night under way when the lights start is left alone until the next day.
TEST_F(HouseLights, ANightAlreadyUnderWayAtTheStartIsLeftAsItIs) {
  clock = &buildClockRig(*scene);
  // This frame starts the clock, which begins as a day; the next one, at 22, turns the flag to
  // night before the lights are added.
  frames(1);
  clock->setHour(22);
  frames(1);
  addLights();
  // About three seconds, long enough for a fade to show if one had been started.
  frames(200);
  EXPECT_FALSE(TIME::Day);
  // The lights count as being in the night look although no fade has run: the glass keeps its 0.5
  // and the emission stays black.
  EXPECT_TRUE(lights->nightLook());
  EXPECT_FLOAT_EQ(glass->color.a, 0.5f);
  expectEmission(Rgba::black(), 0);
}

// At 18:00 the emission drops to nearly black and rises to the night colour over 20 s
// while the glass clears toward 0.1; at 6:00 the other way, toward the day colour and 0.8.
TEST_F(HouseLights, SixInTheEveningAndSixInTheMorningFadeEmissionAndGlassOverTwentySeconds) {
  build();
  // Lets the first day fade finish, with ten frames to spare, so that the evening starts from the
  // full day look.
  frames(kFade + 10);
  expectEmission(day, 1e-6f);

  struct Turn {
    float hour;
    Rgba from, to;
    float glassTo;
    bool nightLook;
  };
  // The order matters: the morning turn starts from the glass and emission that the evening turn
  // leaves behind.
  for (const Turn& turn : {Turn{18, day, night, LightInternal::GlassNight, true}, Turn{6, night, day, LightInternal::GlassDay, false}}) {
    SCOPED_TRACE(turn.hour);
    clock->setHour(turn.hour);
    const float glassBefore = glass->color.a;
    frames(1);
    EXPECT_EQ(lights->nightLook(), turn.nightLook);
    const Rgba first = walls->getColor("_EmissionColor");
    // The emission does not blend from the old colour. One frame of 1280 toward the night colour,
    // whose channels add up to 2.2, is only about 0.002.
    EXPECT_LT(first.r + first.g + first.b, 0.01f) << "the switch starts from black";
    // In the evening the glass goes from 0.8 to 0.1, so the first frame takes off 0.7 / 1280,
    // about 0.00055. Unlike the emission, it starts from its present value.
    EXPECT_NEAR(glass->color.a, glassBefore + (turn.glassTo - glassBefore) / kFade, 1e-5f);
    frames(63);
    const float second = glass->color.a;
    EXPECT_LT(std::abs(second - turn.glassTo), std::abs(glassBefore - turn.glassTo));
    EXPECT_GT(std::abs(second - turn.glassTo), 0.05f) << "a second in, the glass is still on its way";
    // 1 + 63 + 1215 + 1 = 1280: the last single frame is the one that completes the fade.
    frames(kFade - 64 - 1);
    frames(1);
    expectEmission(turn.to, 1e-6f);
    EXPECT_FLOAT_EQ(glass->color.a, turn.glassTo);
    // A fade still running would write over the red on the next frame, so a red that stays proves
    // that it has ended.
    walls->setColor("_EmissionColor", Rgba::red());
    frames(5);
    EXPECT_EQ(walls->getColor("_EmissionColor"), Rgba::red()) << "the fade is over after 20 s";
    clock->setHour(turn.hour + 0.5f);  // the clock crawls; move it on past the hour
  }
}

// Within limit the detailed block shows; a hair beyond, the low model or nothing.
TEST_F(Lights, ABlockExactlyAtItsLimitShowsItsDetailAndJustBeyondItsLowModelOrNothing) {
  struct Case {
    float distance;
    bool withLow;
    bool closeOn, lowOn;
  };
  // The limit itself still counts as near: 50 shows the detail, 50.01 does not. Without a low
  // model the far block shows nothing.
  const Case cases[] = {{0, true, true, false},     {50, true, true, false},   {50.01f, true, false, true},
                        {400, true, false, true},   {50, false, true, false},  {50.01f, false, false, false}};
  SceneObject& cam = camera({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.withLow ? " with" : " without") << " a low model");
    SceneObject *close = nullptr, *low = nullptr;
    {
      Scene::BuildScope scope(*scene);
      SceneObject& block = scene->create("Block");
      block.setPosition({c.distance, 0, 0});
      close = &scene->create("Near", &block);
      low = &scene->create("Far", &block);
      // The low model starts hidden, so it can only be seen if the block switches it on. In the
      // cases without one it is never handed over and must stay hidden.
      low->setActive(false);
      auto& lod = block.add<LOD_block>();
      lod.limit = 50;
      lod.close = close;
      if (c.withLow) lod.low = low;
    }
    frames(1);
    EXPECT_EQ(close->activeSelf(), c.closeOn);
    EXPECT_EQ(low->activeSelf(), c.lowOn);
    // The parent of the near model is the block; removing it leaves the next case a scene without
    // old blocks.
    scene->destroy(*close->parent());
  }
  (void)cam;
}

TEST_F(Lights, ABlockSwapsBackAsTheCameraComesNear) {
  SceneObject& cam = camera({0, 0, 300});
  SceneObject *close = nullptr, *low = nullptr;
  {
    Scene::BuildScope scope(*scene);
    SceneObject& block = scene->create("Block");
    close = &scene->create("Near", &block);
    low = &scene->create("Far", &block);
    auto& lod = block.add<LOD_block>();
    // The camera starts 300 away, beyond 180, and later moves to 100, within it, so both
    // directions of the swap are passed through.
    lod.limit = 180;
    lod.close = close;
    lod.low = low;
  }
  frames(1);
  EXPECT_FALSE(close->activeSelf());
  EXPECT_TRUE(low->activeSelf());
  cam.setPosition({0, 0, 100});
  frames(1);
  EXPECT_TRUE(close->activeSelf());
  EXPECT_FALSE(low->activeSelf());
}

// Pointers to the parts of one street lamp, which the scene owns. The post stays null for a lamp
// built without one.
struct Lamp {
  SceneObject* glow = nullptr;
  SceneObject* pool = nullptr;
  SceneObject* post = nullptr;
  LODlight* lamp = nullptr;
};

struct StreetLamps : Lights {
  MaterialRef metal = MaterialRef::create(Rgba::grey(), "Metal");
  MaterialRef on = MaterialRef::create(Rgba::yellow(), "On");
  MaterialRef off = MaterialRef::create(Rgba::white(), "Off");

  // entries is the length of the material list given to the lamp; the head is entry 1, so a list
  // of one has no head.
  Lamp lamp(bool withPost, int entries = 2) {
    Scene::BuildScope scope(*scene);
    Lamp l;
    SceneObject& o = scene->create("StreetLamp");
    o.setPosition({3, 0, 4});
    l.glow = &scene->create("Glow", &o);
    l.pool = &scene->create("Night", &o);
    l.lamp = &o.add<LODlight>();
    l.lamp->flare = l.glow;
    l.lamp->lowObjects = l.pool;
    l.lamp->On = on;
    l.lamp->Off = off;
    l.lamp->mats.assign(static_cast<std::size_t>(entries), metal);
    if (withPost) {
      l.post = &scene->create("Post", &o);
      // The post starts with a single material, so a second one can only have come from the lamp.
      l.post->add<MeshVisual>().materials = {metal};
      l.lamp->poste = l.post;
    }
    return l;
  }
  // Needs a lamp with a post, since it reads the post's mesh without a null check.
  MaterialRef head(const Lamp& l) { return l.post->get<MeshVisual>()->materialAt(1); }
};

TEST_F(StreetLamps, GlowAndNightObjectsShowAtNightAndTheHeadWearsTheNightMaterial) {
  camera({0, 0, 0});
  Lamp l = lamp(true);
  // No clock runs in this scene, so the flag keeps the value the test gives it.
  TIME::Day = true;
  frames(1);
  EXPECT_FALSE(l.glow->activeSelf());
  EXPECT_FALSE(l.pool->activeSelf());
  EXPECT_EQ(head(l), off);
  EXPECT_EQ(l.post->get<MeshVisual>()->materialAt(0), metal);
  // The lamp stands at (3, 0, 4) and the camera at the origin: the root of 9 + 16 is 5.
  EXPECT_FLOAT_EQ(l.lamp->distance, 5.0f);
  TIME::Day = false;
  frames(1);
  EXPECT_TRUE(l.glow->activeSelf());
  EXPECT_TRUE(l.pool->activeSelf());
  EXPECT_EQ(head(l), on);
  TIME::Day = true;
  frames(1);
  EXPECT_FALSE(l.glow->activeSelf());
  EXPECT_EQ(head(l), off);
}

TEST_F(StreetLamps, ALampWithoutAPostStillSwitches) {
  camera({0, 0, 0});
  // poste stays null here, and both the switch to night and the one back to day must still reach
  // the glow and the pool.
  Lamp l = lamp(false);
  TIME::Day = false;
  frames(1);
  EXPECT_TRUE(l.glow->activeSelf());
  EXPECT_TRUE(l.pool->activeSelf());
  TIME::Day = true;
  frames(1);
  EXPECT_FALSE(l.glow->activeSelf());
  EXPECT_FALSE(l.pool->activeSelf());
}

// A post whose list lacks the head entry: the glow switches, the post is left alone.
TEST_F(StreetLamps, APostListWithoutAHeadEntryStopsAtThePost) {
  camera({0, 0, 0});
  Lamp l = lamp(true, 1);
  TIME::Day = false;
  frames(2);
  EXPECT_TRUE(l.glow->activeSelf());
  // The post still has its one material: the short list was not copied onto it and no head was
  // added.
  EXPECT_EQ(l.post->get<MeshVisual>()->materials.size(), 1u);
}

// Only the player moves the shared light; a pedestrian or a car passing through does not.
TEST_F(Lights, OnlyThePlayerMovesTheZoneLightAndGivesItTheZonePattern) {
  LightSource* shared = nullptr;
  light* zone = nullptr;
  CollisionShape *player = nullptr, *walker = nullptr, *car = nullptr;
  TextureRef stripes = Texture::solid(Rgba::white());
  {
    Scene::BuildScope scope(*scene);
    SceneObject& lamp = scene->create("ZoneLight");
    // The lamp starts far from the zone, so staying at x = -50 and moving to the zone cannot be
    // confused.
    lamp.setPosition({-50, 4, 0});
    shared = &lamp.add<LightSource>(LightType::Spot);
    SceneObject& z = scene->create("Garage");
    z.setPositionAndRotation({10, 3.7f, 20}, Quat::euler(90, 30, 0));
    z.add<CollisionShape>().isTrigger = true;
    zone = &z.add<light>();
    zone->light_ = shared;
    zone->cookie = stripes;
    zone->size = 6;
    SceneObject& p = scene->create("Player");
    p.setActive(false);  // only its kind matters here
    // The Player component on the same object as the shape is what sets this visitor apart; the
    // pedestrian and the car carry a shape alone.
    p.add<Player>();
    player = &p.add<CollisionShape>();
    walker = &scene->create("Pedestrian").add<CollisionShape>();
    car = &scene->create("Car").add<CollisionShape>();
  }
  // The order matters: the two others come first, while the light is still in its old place and
  // without a pattern, so any effect of theirs would show.
  zone->onTriggerEnter(*walker);
  zone->onTriggerEnter(*car);
  EXPECT_FLOAT_EQ(shared->object().position().x, -50);
  EXPECT_EQ(shared->cookie, nullptr);
  zone->onTriggerEnter(*player);
  // The light takes the zone object's own position and rotation, and the zone's pattern and size
  // with them.
  EXPECT_FLOAT_EQ(Vec3::distance(shared->object().position(), {10, 3.7f, 20}), 0.0f);
  EXPECT_LT(Quat::angle(shared->object().rotation(), zone->object().rotation()), 0.01f);
  EXPECT_EQ(shared->cookie, stripes);
  EXPECT_FLOAT_EQ(shared->cookieSize, 6.0f);
}

}  // namespace
