/*
 * Drives missions without the city: two chains of checkpoints, a player object that the tests move
 * by hand and the guide arrow share one small scene. A test puts the player at a point for a
 * frame, then reads the message, the clock, which points are active and where the arrow aims.
 * SystemMission holds the running state for both chains, so starting one affects the other. The
 * player and the arrow's target are also reachable through statics, which have to be set up and
 * cleared around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/missions/MissionContent.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiText.h"
#include "missions/SystemArrow.h"
#include "missions/SystemMission.h"
#include "missions/ponto.h"
#include "player/InputManager.h"
#include "player/Player.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary

// Two missions side by side: A (start, +5, +2.5, finish) and B (start, a dead end), a
// stand-in player that only reads as on foot or driving, and the guide arrow.
struct MissionFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SystemMission* mission = nullptr;
  Player* player = nullptr;
  SceneObject* body = nullptr;
  SystemArrow* arrow = nullptr;
  // The points of each chain in order: a[0] and b[0] are the starts, a[3] is the finish and b[1]
  // the dead end.
  std::vector<SceneObject*> a, b;

  void SetUp() override {
    TimeControl::reset();
    LocalizationService::reset();
    LocalizationService::initialize();
    while (LocalizationService::initializing()) LocalizationService::advance();
    // The loading loop has to finish before a locale is picked; locale 0 gives the English texts
    // that most tests compare with.
    LocalizationService::selectLocale(0);
    SystemArrow::target = nullptr;
    registerBumpTemplate();
    runtime.setScene(std::make_unique<Scene>("missions", 2));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    body = &scene->create("Player");
    // The parking place, 100 units from the nearest point, so no checkpoint is reached until a
    // test moves the body.
    body->setPosition({0, 0, -100});
    player = &body->add<Player>();
    player->setEnabled(false);  // stands where the test puts it
    // A static pointer into this scene; TearDown clears it so that it does not outlast the player.
    InputManager::player = player;
    SceneObject& cam = scene->create("Camera");
    cam.setTag("MainCamera");
    auto& hub = cam.add<InputManager>();
    hub.setEnabled(false);
    hub._Player = body;

    SceneObject& canvas = scene->create("MissionCanvas");
    mission = &canvas.add<SystemMission>();
    mission->text_ = &scene->create("Message", &canvas).add<UiText>();
    mission->text_time = &scene->create("Clock", &canvas).add<UiText>();
    mission->textContage = &scene->create("ClockBox", &canvas);
    a = chain("A", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {150, 0, 0}}, {0, 5, 2.5f, 0}, true);
    b = chain("B", {{0, 0, 300}, {50, 0, 300}}, {0, 0}, false);

    SceneObject& root = scene->create("Arrow");
    root.setPosition({-500, 0, 0});
    SceneObject& seta = scene->create("Seta", &root);
    arrow = &root.add<SystemArrow>();
    arrow->seta = &seta;
  }
  void TearDown() override {
    InputManager::player = nullptr;
    SystemArrow::target = nullptr;
    LocalizationService::reset();
  }

  // Creates one linked chain and returns its points in order. Each point needs its own entry in
  // adds, which is read by the same index. Without finish the last point has neither a Next nor
  // Out set, which makes the dead end.
  std::vector<SceneObject*> chain(const char* name, std::vector<Vec3> at, std::vector<float> adds, bool finish) {
    SceneObject& group = scene->create(name);
    std::vector<SceneObject*> points;
    for (std::size_t i = 0; i < at.size(); ++i) {
      const bool start = i == 0, last = i + 1 == at.size();
      SceneObject& p = scene->create(start ? "PONTO" : "Checkpoint", &group);
      p.setPosition(at[i]);
      auto& c = p.add<ponto>();
      c.mission = mission;
      c.In = start;
      c.Out = finish && last;
      c.add = adds[i];
      // The link is made from the point before, since a point's successor does not exist yet when
      // the point itself is created.
      if (!points.empty()) points.back()->get<ponto>()->Next = &p;
      points.push_back(&p);
      // Both chains go into the mission's one list, so it knows the points of either whichever is
      // running.
      mission->pontos.push_back(&p);
    }
    return points;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  // Visits a point for exactly one frame, one unit to its side, then parks the body on foot again
  // so later frames do not reach the point twice. That frame also moves the mission clock, which
  // shows in the expected times.
  void standAt(const SceneObject& p, bool driving) {
    player->driving = driving;
    body->setPosition(p.position() + Vec3{1, 0, 0});
    frames(1);
    body->setPosition({0, 0, -100});  // and away again
    player->driving = false;
  }
  std::string message() const { return mission->text_->text; }
};

TEST_F(MissionFixture, OnFootAnyCheckpointOnlyAsksForAVehicle) {
  // A frame has to run before the first visit; after it only the start points are showing.
  frames(1);
  for (SceneObject* start : {a[0], b[0]}) {
    standAt(*start, false);
    EXPECT_EQ(message(), "you need a vehicle");
    EXPECT_FALSE(mission->atv);
    EXPECT_TRUE(start->activeSelf());
  }
  a[1]->setActive(true);  // a revealed checkpoint on foot is no different
  standAt(*a[1], false);
  EXPECT_EQ(message(), "you need a vehicle");
  EXPECT_FALSE(mission->atv);
  EXPECT_FLOAT_EQ(mission->time, 0.0f);
}

TEST_F(MissionFixture, ByCarAStartSetsTenSecondsRevealsTheNextAndAnotherStartRestarts) {
  frames(1);
  EXPECT_FALSE(a[1]->activeSelf()) << "idle: only the start points show";
  a[0]->get<ponto>()->add = 99;  // a start point's own seconds are not used
  standAt(*a[0], true);
  EXPECT_TRUE(mission->atv);
  // Exactly 10: the frame that reaches a start takes nothing off the new clock.
  EXPECT_FLOAT_EQ(mission->time, 10.0f);
  EXPECT_EQ(message(), "Gooooooo!");
  EXPECT_FALSE(a[0]->activeSelf());
  EXPECT_TRUE(a[1]->activeSelf());
  EXPECT_EQ(SystemArrow::target.get(), a[1]);
  EXPECT_TRUE(b[0]->activeSelf()) << "other start points stay up";
  frames(64);
  EXPECT_NEAR(mission->time, 10.0f - 64 * kDt, 1e-3);
  // Mission A is still running with 9 seconds left. Reaching B's start sets the clock back to 10,
  // and the point A had revealed stays up.
  standAt(*b[0], true);
  EXPECT_FLOAT_EQ(mission->time, 10.0f);
  EXPECT_TRUE(b[1]->activeSelf());
  EXPECT_TRUE(a[1]->activeSelf());
}

TEST_F(MissionFixture, CheckpointsAddTheirSecondsAndTheFinishShowsTheElapsedTime) {
  frames(1);
  standAt(*a[0], true);
  standAt(*a[1], true);
  EXPECT_EQ(message(), "+5");
  // The visiting frame takes its step off the 10 and the point adds 5: 10 - 1/64 + 5 = 14.984.
  EXPECT_NEAR(mission->time, 15.0f - kDt, 1e-4);
  standAt(*a[2], true);
  EXPECT_EQ(message(), "+2.5");
  EXPECT_EQ(mission->checkpointReached(), 2);
  mission->timeMissionMin = 1;
  // The elapsed time is set by hand so the finish has a fraction to deal with: 7.6 shows as 7, cut
  // rather than rounded, and without a leading zero.
  mission->timeMissionSec = 7.6f;
  player->driving = true;
  body->setPosition(a[3]->position());
  frames(1);
  EXPECT_EQ(message(), "CONGRATULATIONS!!! \n Time 1:7");
  EXPECT_FALSE(mission->atv);
  EXPECT_EQ(mission->outcome(), SystemMission::Outcome::Passed);
  body->setPosition({0, 0, -100});
  frames(1);
  EXPECT_FALSE(a[3]->activeSelf()) << "the next controller frame hides the finish";
  EXPECT_TRUE(a[0]->activeSelf()) << "and the missions can be started again";
  EXPECT_FLOAT_EQ(mission->timeMissionSec, 0.0f);
}

TEST_F(MissionFixture, TheClockTurnsRedAtFiveShowsZeroInItsLastSecondAndFailsWhenItStartsAtZero) {
  frames(1);
  standAt(*a[0], true);
  struct Case {
    float left;
    const char* shown;
    bool red;
  };
  // The three cases sit around the limits: 5.5 shows as 5 but is not yet red, 5.0 is the first red
  // value, and 0.9 already shows 0 while time is left.
  for (const Case& c : {Case{5.5f, "5", false}, Case{5.0f, "5", true}, Case{0.9f, "0", true}}) {
    mission->time = c.left + kDt;  // the frame takes its step off first, then shows it next frame
    frames(2);
    EXPECT_EQ(mission->text_time->text, c.shown) << c.left;
    // Red is recognised by a green channel of zero; comparing the two booleans checks both that it
    // turns red and that it does not do so early.
    EXPECT_EQ(mission->text_time->color.g == 0.0f, c.red) << c.left;
  }
  // Half a step is left: the first frame starts above zero and takes the clock to -1/128, and only
  // the second finds it run out.
  mission->time = kDt * 0.5f;
  frames(1);
  EXPECT_TRUE(mission->atv) << "the clock still had time when the frame began";
  frames(1);
  EXPECT_FALSE(mission->atv);
  EXPECT_EQ(message(), "FAILED!!!");
  EXPECT_EQ(mission->outcome(), SystemMission::Outcome::Failed);
  EXPECT_FALSE(mission->textContage->activeSelf()) << "no mission runs: the clock hides";
}

TEST_F(MissionFixture, ADeadEndChainCanOnlyFailAndTheMinuteTurnsOverAbove59) {
  frames(1);
  standAt(*b[0], true);
  standAt(*b[1], true);
  EXPECT_FALSE(b[1]->activeSelf());
  EXPECT_TRUE(mission->atv) << "nothing more to reach: the clock runs out";
  // The turnover is tested before the frame's step is added. The first frame finds 59.0, not above
  // 59, and leaves 59.016; the second finds that, turns to minute 1 with 0 seconds, and adds 1/64.
  mission->timeMissionSec = 59.0f;
  frames(1);
  EXPECT_FLOAT_EQ(mission->timeMissionMin, 0.0f) << "59.0 is not above 59";
  frames(1);
  EXPECT_FLOAT_EQ(mission->timeMissionMin, 1.0f);
  EXPECT_NEAR(mission->timeMissionSec, 0.0f + kDt, 1e-5);
  mission->time = 0;
  frames(1);
  EXPECT_EQ(mission->outcome(), SystemMission::Outcome::Failed);
}

TEST_F(MissionFixture, TheTextsFollowTheSelectedLanguage) {
  struct Case {
    int locale;
    const char* foot;
    const char* finish;
    const char* failed;
  };
  for (const Case& c : {Case{0, "you need a vehicle", "CONGRATULATIONS!!! \n Time 0:59", "FAILED!!!"},
                        Case{1, "Você precisa de um veículo", "PARABÉNS!!! \n Tempo 0:59", "FRACASSOU!!!"},
                        Case{2, "vam nuzhen avtomobil", "POZDRAVLYAYEM!!! \n Vremya 0:59", "NEUDACHA!!!"},
                        Case{3, "Necesitas un coche", "FELIZ CUMPLEAÑOS!!! \n Hora 0:59", "FALLIDO!!!"}}) {
    LocalizationService::selectLocale(c.locale);
    frames(1);
    standAt(*a[0], false);
    EXPECT_EQ(message(), c.foot);
    standAt(*a[0], true);
    // The finish is switched on by hand, without a visit to the points between; it still ends the
    // running mission.
    a[3]->setActive(true);
    frames(1);  // a checkpoint's first frame only finds the player
    mission->timeMissionSec = 59.0f;  // not above 59: this frame adds half a second to it
    player->driving = true;
    body->setPosition(a[3]->position());
    // At most 59.5 seconds have passed when the text is made, so it must read 0:59; rounding up
    // would show 60.
    runtime.frame(0.5f);
    EXPECT_EQ(message(), c.finish) << c.locale;
    body->setPosition({0, 0, -100});
    // This frame hides the finish and brings the start back, which the second run through a[0]
    // needs to reach the failure text.
    frames(1);
    standAt(*a[0], true);
    mission->time = 0;
    frames(1);
    EXPECT_EQ(message(), c.failed) << c.locale;
  }
}

TEST(MissionText, AddedSecondsInPlainDecimals) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Whole numbers get no decimal point and fractions no trailing zeros; zero still carries its
  // plus sign.
  for (const Case& c : {Case{5, "+5"}, Case{2.5f, "+2.5"}, Case{0.25f, "+0.25"}, Case{12, "+12"}, Case{0, "+0"}})
    EXPECT_EQ(ponto::addText(c.seconds), c.text);
}

TEST_F(MissionFixture, TheArrowWaitsForATargetThenStandsThereAimedAtThePlayerAndGrows) {
  SystemArrow::target = nullptr;
  frames(2);
  // The parentheses around the vector keep the macro from taking its commas as separate arguments.
  EXPECT_EQ(arrow->object().position(), (Vec3{-500, 0, 0})) << "no checkpoint has become active yet";
  a[1]->setActive(true);
  // Two frames are needed: in the first the newly active checkpoint becomes the target, in the
  // second the arrow moves to it.
  frames(1);
  EXPECT_EQ(SystemArrow::target.get(), a[1]);
  frames(1);
  EXPECT_EQ(arrow->object().position(), a[1]->position());
  const Vec3 toPlayer = (body->position() - arrow->seta->position()).normalized();
  // A dot product of 0.999 allows the arrow to be off by about 2.5 degrees.
  EXPECT_GT(Vec3::dot(arrow->seta->forward(), toPlayer), 0.999f);
  const float d = Vec3::distance(a[1]->position(), body->position());
  // From (50, 0, 0) to (0, 0, -100) is 111.8 units, so the arrow is about 37.3 long in z and 22.4
  // wide in x.
  EXPECT_NEAR(arrow->seta->localScale().z, d / 3.0f, 1e-3f);
  EXPECT_NEAR(arrow->seta->localScale().x, d / 5.0f, 1e-3f);
}

}  // namespace
