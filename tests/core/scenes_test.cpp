/*
 * Steps a real Runtime frame by frame to pin down when a requested scene is built, when it
 * replaces the shown one, and what goes away with the old one. A request through SceneManager
 * leaves the shown scene in place until runtime.frame() runs, while runtime.setScene() swaps at
 * once. Small components and services defined beside the tests record what the engine calls on
 * them, often in statics, because the objects themselves are gone by the time of the check. The
 * registries used here are also static, so tests clear what they add or start by clearing.
 */
#include <gtest/gtest.h>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Resources.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/render/RenderSettings.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

struct Marker : Component {
  static inline int survivors = 0;  // class-level state outlives scenes
  int designerValue = 0;
  // -1 means onCreate has not run, and 0 means it ran before a value was set, so either failure
  // can be told from the right answer.
  int seenAtCreate = -1;
  void onCreate() override { seenAtCreate = designerValue; }
};

struct ScenesTest : ::testing::Test {
  Runtime runtime;
  // The registry is cleared before registering, so indexes 1 and 2 mean these scenes whatever an
  // earlier test registered.
  void SetUp() override {
    TimeControl::reset();
    SceneManager::clear();
    SceneManager::registerScene(1, "Start", [](Scene& s) { s.create("menu"); });
    // Each stage creates one object, so the live object count tells how many stages have run.
    SceneManager::registerScene(2, "City", std::vector<SceneManager::Stage>{
                                               [](Scene& s) { s.create("ground"); },
                                               [](Scene& s) { s.create("blocks"); },
                                               [](Scene& s) { s.create("people"); },
                                           });
    runtime.setScene(SceneManager::build(1));
  }
  void TearDown() override { SceneManager::clear(); }
};

TEST_F(ScenesTest, LoadByNameTakesOverAtTheEndOfTheFrame) {
  SceneManager::loadScene("City");
  // The request alone changes nothing; the swap needs a frame.
  EXPECT_EQ(runtime.scene()->name(), "Start");
  runtime.frame(0.01f);
  EXPECT_EQ(runtime.scene()->name(), "City");
  // All three stages ran in this one frame, where the asynchronous load of the same scene spends a
  // frame on each.
  EXPECT_EQ(runtime.scene()->liveObjectCount(), 3u);
  EXPECT_EQ(Scene::current(), runtime.scene());
}

TEST_F(ScenesTest, AsyncLoadReportsProgressOverFramesThenTakesOver) {
  Marker::survivors = 5;
  auto load = SceneManager::loadSceneAsync(2);
  std::vector<float> progress;
  // The limit of six turns a load that never ends into a failed assertion instead of a hang.
  for (int i = 0; i < 6 && !load->isDone; ++i) {
    runtime.frame(0.01f);
    progress.push_back(load->progress);
  }
  ASSERT_TRUE(load->isDone);
  EXPECT_EQ(runtime.scene()->buildIndex(), 2);
  ASSERT_EQ(progress.size(), 3u);
  // The stages share 0.9 of the bar equally: 0.9 * 1/3 = 0.3, then 0.9 * 2/3 = 0.6. The third
  // stage and the take-over fall in the same frame, so 0.9 is never seen and the last reading is
  // 1.
  EXPECT_NEAR(progress[0], 0.3f, 1e-4f);
  EXPECT_NEAR(progress[1], 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(progress[2], 1.0f);
  EXPECT_EQ(Marker::survivors, 5);
}

// A service whose work for the incoming scene takes a few frames, as the page's navmesh does.
struct SlowPreparer : Service {
  int framesLeft = 0;
  const char* name() const override { return "slow"; }
  // Starts a countdown that afterFrame lowers by one per call; prepared() holds the load back
  // until it reaches 0.
  void prepare(Scene&) override { framesLeft = 3; }
  bool prepared(const Scene&) const override { return framesLeft <= 0; }
  // Dividing by 4 while counting from 3 gives 0.25, 0.5 and 0.75 while work remains, so the share
  // reaches 1 only when prepared() is true.
  float preparedShare(const Scene&) const override { return 1.0f - static_cast<float>(framesLeft) / 4.0f; }
  void afterFrame(Scene&, float) override {
    if (framesLeft > 0) --framesLeft;
  }
};

TEST_F(ScenesTest, TheLoadingBarKeepsMovingWhileAServicePreparesTheScene) {
  auto* slow = new SlowPreparer;
  runtime.addService(std::unique_ptr<Service>(slow));
  runtime.setPresenting(true);
  auto load = SceneManager::loadSceneAsync(2);
  std::vector<float> progress;
  for (int i = 0; i < 10 && !load->isDone; ++i) {
    runtime.frame(0.01f);
    progress.push_back(load->progress);
  }
  ASSERT_TRUE(load->isDone);
  // Without the service this scene loads in three frames, so five or more shows that the load
  // waited for it.
  ASSERT_GE(progress.size(), 5u);
  // Past the stages' 0.9 the bar climbs with the service's share, never back, and is full
  // only at the take-over.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  // The last entry belongs to the take-over frame, so the one before it is the final reading taken
  // while the service was still working.
  EXPECT_GT(progress[progress.size() - 2], 0.9f);
  EXPECT_LT(progress[progress.size() - 2], 1.0f);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

struct Registered : Component {
  static inline int live = 0;
  static inline bool neighbourReadable = false;
  Ref<SceneObject> neighbour;
  void onCreate() override { ++live; }
  // The result goes into a static because this component cannot be asked once its scene is gone.
  // The reference is tested before it is followed, so a neighbour already destroyed gives false.
  void onDestroy() override {
    --live;
    neighbourReadable = neighbour && neighbour->name == "other";
  }
};

TEST_F(ScenesTest, AReplacedSceneTellsItsComponentsTheyAreGone) {
  Scene& menu = *runtime.scene();
  SceneObject& other = menu.create("other");
  menu.create("a").add<Registered>().neighbour = other;
  ASSERT_EQ(Registered::live, 1);
  SceneManager::loadScene("City");
  // The menu scene is torn down in this frame, so menu and other must not be used after it.
  runtime.frame(0.01f);
  EXPECT_EQ(runtime.scene()->name(), "City");
  EXPECT_EQ(Registered::live, 0);
  EXPECT_TRUE(Registered::neighbourReadable) << "objects are still readable while the scene tears down";
}

TEST_F(ScenesTest, UnknownScenesAreRefusedWithAMessage) {
  testing::internal::CaptureStderr();
  SceneManager::loadScene("Nowhere");
  // A refused load still returns an object whose isDone stays false, so a caller can poll it like
  // any other.
  auto load = SceneManager::loadSceneAsync(9);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no scene"), std::string::npos);
  runtime.frame(0.01f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(runtime.scene()->name(), "Start");
}

TEST_F(ScenesTest, TemplatesBuildFreshTreesWithDesignerValuesBeforeHooks) {
  Resources::add("Npc/Walker1", [](Scene& s) -> SceneObject& {
    SceneObject& root = s.create("Walker1");
    root.setTag("NPC");
    s.create("Head", &root);
    // The value is assigned after add() returns, yet seenAtCreate is 3 below: hooks wait until the
    // template's builder has finished.
    root.add<Marker>().designerValue = 3;
    return root;
  });
  Scene& scene = *runtime.scene();
  Ref<SceneObject> a = Resources::instantiate("Npc/Walker1", scene, {1, 2, 3}, Quat::euler(0, 90, 0));
  Ref<SceneObject> b = Resources::instantiate("Npc/Walker1", scene);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->get<Marker>()->seenAtCreate, 3);
  EXPECT_NEAR(a->position().z, 3.0f, 1e-5f);
  EXPECT_NE(a->find("Head"), nullptr);
  EXPECT_EQ(Resources::pathsWithPrefix("Npc/").size(), 1u);
  testing::internal::CaptureStderr();
  // An unknown path gives an empty reference and names the path on stderr.
  EXPECT_FALSE(Resources::instantiate("Cars/Nothing", scene));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Cars/Nothing"), std::string::npos);
  // The fixture does not clear Resources, so the template would otherwise stay for later tests.
  Resources::clear();
}

// What a scene's components register, and the fog its builder sets, belong to that scene:
// a load built in stages behind it changes nothing the shown scene reports or looks like.
struct Reporter : Component {
  int value = 0;
  // Copies value into both lambdas, so it must be set before this hook runs; a later change to the
  // field would not show in the report.
  void onCreate() override {
    ReportProbes::add(*this, "test.value", [v = value] { return nlohmann::json(v); });
    DebugCommands::add(*this, "test.command", [v = value](const nlohmann::json&) { return std::to_string(v); });
  }
  // Removal names the owner as well as the key. At a take-over two reporters hold the same names,
  // and the outgoing one must not take the newcomer's entries with it.
  void onDestroy() override {
    ReportProbes::remove(*this, "test.value");
    DebugCommands::remove(*this, "test.command");
  }
};

TEST_F(ScenesTest, ProbesCommandsAndFogOfALoadBehindTheShownSceneWaitForItsTakeOver) {
  auto build = [](int value, float fog) {
    return [value, fog](Scene& s) {
      s.create("reporter").add<Reporter>().value = value;
      RenderSettings::fogDensity = fog;
    };
  };
  SceneManager::registerScene(3, "Shown", build(1, 0.01f));
  // The empty second stage leaves a frame in which the reporter and fog of the next scene are
  // already built but the scene is not yet shown.
  SceneManager::registerScene(4, "Next", std::vector<SceneManager::Stage>{build(2, 0.05f), [](Scene&) {}});
  // Registered without an owner, so no scene's teardown removes it.
  ReportProbes::add("test.global", [] { return nlohmann::json("app"); });
  runtime.setScene(SceneManager::build(3));
  auto load = SceneManager::loadSceneAsync(4);
  runtime.frame(0.01f);  // the first stage ran behind the shown scene
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(ReportProbes::read("test.value"), 1);
  EXPECT_EQ(DebugCommands::run("test.command", {}), "1");
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
  runtime.frame(0.01f);  // takes over; the shown scene goes and removes its own
  ASSERT_TRUE(load->isDone);
  EXPECT_EQ(ReportProbes::read("test.value"), 2);
  EXPECT_EQ(DebugCommands::run("test.command", {}), "2");
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
  EXPECT_EQ(ReportProbes::read("test.global"), "app");  // the program's own fields stay
  // Scene 1 has no reporter, so nothing replaces the entries that go with the old scene.
  runtime.setScene(SceneManager::build(1));
  EXPECT_TRUE(ReportProbes::read("test.value").is_null());
  EXPECT_FALSE(DebugCommands::has("test.command"));
  ReportProbes::remove("test.global");
  RenderSettings::reset();
}

// An in-place field reads the same in the report; read into a kept value it keeps that
// value's storage (the member's text buffer stays where it was), and a null leaves it.
TEST(ReportProbesInPlace, ReadIntoReusesTheKeptValueAndTheReportSeesTheSame) {
  std::string name = "a long lane point name";
  bool present = true;
  // Returning false makes the field read as null. The lambda holds references to this test's
  // locals, so it has to be removed before they go out of scope.
  ReportProbes::addInPlace("test.inPlace", [&](nlohmann::json& into) {
    if (!present) return false;
    ReportProbes::putText(into, "name", name);
    ReportProbes::put(into, "distance", 2.5);
    return true;
  });
  ReportProbes::add("test.plain", [] { return nlohmann::json{{"x", 1}}; });
  EXPECT_EQ(ReportProbes::read("test.inPlace"), (nlohmann::json{{"name", name}, {"distance", 2.5}}));
  nlohmann::json kept;
  ASSERT_TRUE(ReportProbes::readInto("test.inPlace", kept));
  const char* buffer = kept["name"].get_ref<const std::string&>().data();
  // At 14 characters against 22 this fits the buffer already held; a longer text could force a new
  // allocation and move data().
  name = "a shorter name";
  ASSERT_TRUE(ReportProbes::readInto("test.inPlace", kept));
  EXPECT_EQ(kept["name"], name);
  EXPECT_EQ(kept["name"].get_ref<const std::string&>().data(), buffer);
  present = false;
  EXPECT_FALSE(ReportProbes::readInto("test.inPlace", kept));
  EXPECT_EQ(kept["name"], name) << "a null leaves the kept value";
  EXPECT_TRUE(ReportProbes::read("test.inPlace").is_null());
  nlohmann::json plain;
  EXPECT_TRUE(ReportProbes::readInto("test.plain", plain));
  EXPECT_EQ(plain["x"], 1);
  // An unknown name returns false, just as a null does.
  EXPECT_FALSE(ReportProbes::readInto("test.none", plain));
  ReportProbes::remove("test.inPlace");
  ReportProbes::remove("test.plain");
}

// The frame a scene takes over in shows nothing of it: it is drawn first after its starts
// and the camera phase have run.
TEST_F(ScenesTest, ASceneIsFirstPresentedAfterItsStarts) {
  struct Started : Component {
    bool started = false;
    void onStart() override { started = true; }
  };
  struct Screen : Service {
    std::vector<std::string> shown;
    const char* name() const override { return "screen"; }
    // Logs one entry per presented frame: the scene's name, then + if its Started component has
    // started, or - if it has not or there is none. The fixture's Start scene has none, hence
    // "Start-".
    void present(Scene& scene) override {
      auto* s = scene.findObjectOfType<Started>();
      shown.push_back(scene.name() + (s && s->started ? "+" : "-"));
    }
  };
  SceneManager::registerScene(3, "Next", [](Scene& s) { s.create("thing").add<Started>(); });
  auto screen = std::make_unique<Screen>();
  // Taken before the move: the runtime owns the service afterwards, but the object stays at the
  // same address.
  Screen& seen = *screen;
  runtime.addService(std::move(screen));
  runtime.setPresenting(true);
  runtime.frame(0.01f);
  SceneManager::loadSceneAsync(3);
  runtime.frame(0.01f);  // built and taken over
  runtime.frame(0.01f);
  // Three frames give two entries, because the take-over frame presents neither scene.
  EXPECT_EQ(seen.shown, (std::vector<std::string>{"Start-", "Next+"}));
}

// Reloading the city many times must not pile up the ignore-pairs of colliders long gone.
TEST_F(ScenesTest, IgnorePairsGoWithTheirScene) {
  // The pairs are static, and one left by an earlier test would fail the last check.
  Physics::clearIgnores();
  SceneManager::registerScene(3, "Pairs", [](Scene& s) {
    auto& a = s.create("a").add<CollisionShape>();
    auto& b = s.create("b").add<CollisionShape>();
    Physics::ignoreCollision(a, b);
  });
  for (int i = 0; i < 3; ++i) {
    runtime.setScene(SceneManager::build(3));
    EXPECT_TRUE(Physics::anyIgnores());
  }
  runtime.setScene(SceneManager::build(1));
  // anyIgnores() only answers yes or no, so pile-up shows here: a single pair left from any of the
  // three rounds would keep it true.
  EXPECT_FALSE(Physics::anyIgnores());
}

}  // namespace
