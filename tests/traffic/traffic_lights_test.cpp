#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "traffic/WAY_NPC.h"
#include "traffic/SystemTrafficLights.h"
#include "traffic/Waypoint.h"
#include "world/TIME.h"

namespace {

// One junction with a head, a glow per lamp and a lane and crosswalk point per list.
// Frames of a quarter second keep the cycle's times exact.
struct TrafficLightsTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SystemTrafficLights* lights = nullptr;
  SceneObject *head1 = nullptr, *head2 = nullptr;
  Waypoint *car1 = nullptr, *car2 = nullptr;
  WAY_NPC *npc1 = nullptr, *npc2 = nullptr;

  void SetUp() override {
    TimeControl::reset();
    TIME::Day = true;
    runtime.setScene(std::make_unique<Scene>("junction"));
    scene = runtime.scene();
    SceneObject& j = scene->create("Junction");
    lights = &j.add<SystemTrafficLights>();
    lights->On = MaterialRef::create(Rgba::white(), "On");
    lights->Off = MaterialRef::create(Rgba::black(), "Off");
    lights->mat = list("A");
    lights->mat2 = list("B");
    head1 = &head("Head1");
    head2 = &head("Head2");
    lights->trafficLights1 = {head1, Ref<SceneObject>()};  // an empty entry is passed over
    lights->trafficLights2 = {head2};
    car1 = &scene->create("Car1").add<Waypoint>();
    car2 = &scene->create("Car2").add<Waypoint>();
    npc1 = &scene->create("Npc1").add<WAY_NPC>();
    npc2 = &scene->create("Npc2").add<WAY_NPC>();
    lights->trafficCARArea1 = {car1, Ref<Waypoint>()};
    lights->trafficCARArea2 = {car2};
    lights->trafficNPCArea1 = {npc1};
    lights->trafficNPCArea2 = {npc2, Ref<WAY_NPC>()};
    for (auto* glows : {&lights->red1, &lights->yellow1, &lights->green1, &lights->red2, &lights->yellow2,
                        &lights->green2}) {
      SceneObject& g = scene->create("Glow");
      g.setActive(false);
      glows->emplace_back(&g);
    }
  }
  void TearDown() override { TIME::Day = false; }

  std::vector<MaterialRef> list(const char* name) {
    std::vector<MaterialRef> l;
    for (int i = 0; i < 5; ++i) l.push_back(MaterialRef::create(Rgba::white(), name + std::to_string(i)));
    return l;
  }
  SceneObject& head(const char* name) {
    SceneObject& o = scene->create(name);
    o.add<MeshVisual>(Mesh::box(), MaterialRef::create());
    return o;
  }
  void frame() { runtime.frame(0.25f); }
  // The glows lit now, as "r1 y1 g1 r2 y2 g2" with - for a dark one.
  std::string glows() const {
    std::string s;
    const char* names[6] = {"r1", "y1", "g1", "r2", "y2", "g2"};
    int i = 0;
    for (auto* g : {&lights->red1, &lights->yellow1, &lights->green1, &lights->red2, &lights->yellow2, &lights->green2})
      s += std::string(i ? " " : "") + ((*g)[0]->activeSelf() ? names[i] : "-"), ++i;
    return s;
  }
};

TEST_F(TrafficLightsTest, TheCycleSwitchesLampsAndTheFourListsAtItsEdges) {
  frame();  // starts: group 1 green, group 2 red
  const struct {
    float before, after;  // `time` before and after one quarter-second frame
    const char *group1, *group2;
    bool factor;
  } cases[] = {
      {9.75f, 10.0f, "green", "red", true},     {10.0f, 10.25f, "yellow", "red", true},
      {14.75f, 15.0f, "yellow", "red", true},   {15.0f, 15.25f, "red", "green", false},
      {24.75f, 25.0f, "red", "green", false},   {25.0f, 25.25f, "red", "yellow", false},
      {29.75f, 30.0f, "red", "yellow", false},  {30.0f, 0.0f, "green", "red", true},
      {30.2f, 0.0f, "green", "red", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.before);
    lights->time = c.before;
    frame();
    EXPECT_FLOAT_EQ(lights->time, c.after) << "past 30 the cycle restarts at 0, the excess dropped";
    EXPECT_STREQ(lights->lampShown(1), c.group1);
    EXPECT_STREQ(lights->lampShown(2), c.group2);
    EXPECT_EQ(lights->factor, c.factor);
    // Group 1 going holds the other group's lane and frees its crosswalk, and back.
    EXPECT_EQ(car1->block, c.factor);
    EXPECT_EQ(car2->block, !c.factor);
    EXPECT_EQ(npc1->block, !c.factor);
    EXPECT_EQ(npc2->block, c.factor);
    // The lists' lamp slots 2, 3, 4 are red, yellow, green.
    const auto& m1 = lights->mat;
    ASSERT_EQ(m1.size(), 5u);
    EXPECT_TRUE(m1[2] == (std::string(c.group1) == "red" ? lights->On : lights->Off));
    EXPECT_TRUE(m1[3] == (std::string(c.group1) == "yellow" ? lights->On : lights->Off));
    EXPECT_TRUE(m1[4] == (std::string(c.group1) == "green" ? lights->On : lights->Off));
    EXPECT_TRUE(lights->mat2[4] == (std::string(c.group2) == "green" ? lights->On : lights->Off));
    EXPECT_EQ(glows(), "- - - - - -") << "no glow by day";
    // The heads put on their group's list at the start of the next frame.
    const std::vector<MaterialRef> shown1 = lights->mat, shown2 = lights->mat2;
    frame();
    EXPECT_TRUE(head1->get<MeshVisual>()->materials == shown1);
    EXPECT_TRUE(head2->get<MeshVisual>()->materials == shown2);
  }
}

TEST_F(TrafficLightsTest, NoGlowByDayInAnyPhaseAndTheGlowsFollowTheLampsAtNight) {
  for (int i = 0; i < 130; ++i) {
    frame();
    ASSERT_EQ(glows(), "- - - - - -") << "at " << lights->time;
  }
  TIME::Day = false;
  lights->time = 0;
  // Quarter-second frames from 0: 10.25 s, 15.25 s, 25.25 s, and the restart past 30.
  const struct {
    int frames;
    const char* lit;
  } night[] = {{41, "- y1 - - - -"}, {61, "r1 - - - - g2"}, {101, "r1 - - - y2 -"}, {121, "- - g1 r2 - -"}};
  int done = 0;
  for (const auto& n : night) {
    for (; done < n.frames; ++done) frame();
    SCOPED_TRACE(testing::Message() << "after " << n.frames << " frames, at " << lights->time);
    EXPECT_EQ(glows(), n.lit);
  }
}

// Nothing switches the glows in the first ten seconds: night falling then leaves them
// dark until group 1 turns yellow.
TEST_F(TrafficLightsTest, NightFallingInTheFirstTenSecondsKeepsTheGlowsDarkUntilYellow) {
  frame();
  while (lights->time < 5.0f) frame();
  TIME::Day = false;
  while (lights->time < 10.0f) {
    frame();
    ASSERT_EQ(glows(), "- - - - - -") << "at " << lights->time;
  }
  frame();
  EXPECT_EQ(glows(), "- y1 - - - -");
}

}  // namespace
