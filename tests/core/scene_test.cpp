/*
 * Drives small scenes through Runtime::frame and checks which component hooks run, when, and in
 * what order. Recorder components append their hook calls to one shared journal, which a test
 * clears once its setup is done and then compares with the exact list it expects. A frame runs
 * pending starts, then a physics step when enough time has gathered, then the frame hooks and the
 * late hooks, in creation order within a phase. Other tests cover handles, transforms, look-ups
 * and the main camera, where changes must show at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

// Kept outside the fixture because all Recorders write to it, whichever object owns them; SetUp
// empties it before each test.
std::vector<std::string> journal;

struct Recorder : Component {
  std::string id;
  // Called from onFrame after the entry is logged, so a test can change the scene while the frame
  // phase is walking its components.
  std::function<void(Recorder&)> duringFrame;
  explicit Recorder(std::string i = "") : id(std::move(i)) {}
  void onCreate() override { journal.push_back(id + ".create"); }
  void onActivate() override { journal.push_back(id + ".activate"); }
  void onDeactivate() override { journal.push_back(id + ".deactivate"); }
  void onStart() override { journal.push_back(id + ".start"); }
  void onPhysicsStep() override { journal.push_back(id + ".step"); }
  void onFrame() override {
    journal.push_back(id + ".frame");
    if (duringFrame) duringFrame(*this);
  }
  void onLateFrame() override { journal.push_back(id + ".late"); }
  void onDestroy() override { journal.push_back(id + ".destroy"); }
};

struct SceneTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  void SetUp() override {
    journal.clear();
    // Time is kept outside the Runtime object, so a new fixture does not start it over by itself.
    TimeControl::reset();
    runtime.setScene(std::make_unique<Scene>("test"));
    scene = runtime.scene();
  }
  Recorder& make(const std::string& id, SceneObject* parent = nullptr) {
    return scene->create(id, parent).add<Recorder>(id);
  }
};

TEST_F(SceneTest, HooksRunInPhaseAndCreationOrderWithLateComersWaiting) {
  make("a");
  Recorder& b = make("b");
  Recorder& c = make("c");
  // This frame uses up the three starts, so the lists below hold only what the later frames do.
  runtime.frame(0.02f);
  journal.clear();
  b.duringFrame = [&](Recorder& self) {
    make("d");                         // made mid-frame: created now, starts next frame
    self.scene().destroy(c.object());  // destroyed mid-frame: no more hooks
    self.duringFrame = nullptr;
  };
  runtime.frame(0.02f);
  // c.step stays because the step phase ran before b destroyed c. d is created and activated
  // inside b's frame hook, but has no late entry, as it has not started yet.
  std::vector<std::string> want = {"a.step", "b.step", "c.step", "a.frame", "b.frame", "d.create", "d.activate",
                                   "c.deactivate", "c.destroy", "a.late", "b.late"};
  EXPECT_EQ(journal, want);
  journal.clear();
  runtime.frame(0.02f);
  // A waiting start comes before the physics step of its frame, so d gets its step in the same
  // frame as its start.
  want = {"d.start", "a.step", "b.step", "d.step", "a.frame", "b.frame", "d.frame", "a.late", "b.late", "d.late"};
  EXPECT_EQ(journal, want);
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstFrameHook) {
  make("a");
  runtime.frame(0.01f);
  runtime.frame(0.01f);
  // A physics step needs 0.02 s: the first frame gathers 0.01 and has none, the second completes
  // it.
  std::vector<std::string> want = {"a.create", "a.activate", "a.start", "a.frame", "a.late", "a.step", "a.frame", "a.late"};
  EXPECT_EQ(journal, want);
}

TEST_F(SceneTest, BuildScopeDefersHooksUntilDesignerValuesAreSet) {
  struct Valued : Component {
    // The two defaults tell the failures apart: -1 would mean onCreate never ran, 0 that it ran
    // before the value was set.
    int seen = -1, value = 0;
    void onCreate() override { seen = value; }
  };
  Valued* v;
  {
    // Hooks held back by the scope run when it closes, so the pointer is declared outside to be
    // read afterwards.
    Scene::BuildScope scope(*scene);
    v = &scene->create("v").add<Valued>();
    v->value = 7;
  }
  EXPECT_EQ(v->seen, 7);
}

TEST_F(SceneTest, DeactivatingAParentSilencesChildrenAndTellsThem) {
  Recorder& parent = make("p");
  Recorder& child = make("c", &parent.object());
  runtime.frame(0.01f);
  journal.clear();
  parent.object().setActive(false);
  EXPECT_FALSE(child.object().activeInHierarchy());
  // The child's own flag is left alone; that is why switching the parent back on is enough to wake
  // it.
  EXPECT_TRUE(child.object().activeSelf());
  // With the 0.01 s from before this frame is long enough for a physics step, yet neither object
  // may log one.
  runtime.frame(0.02f);
  std::vector<std::string> want = {"p.deactivate", "c.deactivate"};
  EXPECT_EQ(journal, want);
  journal.clear();
  parent.object().setActive(true);
  // One step was taken out of 0.01 + 0.02, leaving 0.01; adding 0.005 gives 0.015, still under
  // 0.02. No start is logged either, since being switched on again does not repeat it.
  runtime.frame(0.005f);  // too short for a physics step
  want = {"p.activate", "c.activate", "p.frame", "c.frame", "p.late", "c.late"};
  EXPECT_EQ(journal, want);
}

TEST_F(SceneTest, HandlesEmptyTheMomentTheTargetIsDestroyed) {
  Recorder& a = make("a");
  SceneObject& child = scene->create("child", &a.object());
  // Destroying a parent takes its children along, so the handle to the child has to empty too.
  Ref<SceneObject> obj(a.object()), kid(child);
  Ref<Recorder> comp(a);
  EXPECT_TRUE(obj && kid && comp);
  scene->destroy(a.object());
  EXPECT_FALSE(obj);
  EXPECT_FALSE(kid);
  EXPECT_FALSE(comp);
  // Using an empty handle throws instead of reaching into a dead object; hooks rely on this to end
  // cleanly.
  EXPECT_THROW(obj->name, MissingReference);
  EXPECT_EQ(scene->liveObjectCount(), 0u);
  runtime.frame(0.01f);
  EXPECT_TRUE(scene->roots().empty());
}

TEST_F(SceneTest, AHookThatMeetsAMissingReferenceEndsThereAndRunsAfreshNextFrame) {
  // Logs 1 before and 2 after using the handle, so the list shows how far each call got.
  struct Faulty : Component {
    Ref<SceneObject> target;
    std::vector<int> stepsReached;
    void onFrame() override {
      stepsReached.push_back(1);
      target->setActive(true);  // throws while the target is missing
      stepsReached.push_back(2);
    }
  };
  Faulty& f = scene->create("f").add<Faulty>();
  runtime.frame(0.01f);
  runtime.frame(0.01f);
  // The exception ends only that one hook call: both frames reach 1, neither reaches 2, and the
  // component is called again the next time.
  EXPECT_EQ(f.stepsReached, (std::vector<int>{1, 1}));
  f.target = scene->create("t");
  runtime.frame(0.01f);
  EXPECT_EQ(f.stepsReached, (std::vector<int>{1, 1, 1, 2}));
  // The third call ran to its end, so the count stays at the two that threw.
  EXPECT_EQ(scene->endedInvocations(), 2);
}

TEST_F(SceneTest, TransformsFollowTheParent) {
  SceneObject& p = scene->create("p");
  SceneObject& c = scene->create("c", &p);
  c.setLocalPosition({0, 0, 2});
  p.setPosition({1, 0, 0});
  p.setEulerAngles({0, 90, 0});
  p.setLocalScale({2, 2, 2});
  // The local z of 2 is doubled by the parent's scale to 4, turned by yaw 90 onto x, and moved by
  // the parent's x of 1, which gives 5.
  EXPECT_NEAR(c.position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(c.position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(c.eulerAngles().y, 90.0f, 1e-3f);
  c.setPosition({1, 0, 0});
  // The child now sits on the parent's own position, so its local offset is zero whatever the turn
  // and scale.
  EXPECT_NEAR(c.localPosition().z, 0.0f, 1e-4f);
  Vec3 back = c.inverseTransformPoint(c.transformPoint({1, 2, 3}));
  EXPECT_NEAR(back.y, 2.0f, 1e-4f);
  c.setParent(nullptr);  // keeps its world pose
  EXPECT_NEAR(c.position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(c.eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(SceneTest, LookUpsSeeOnlyActiveObjects) {
  SceneObject& a = scene->create("a");
  a.setTag("NPC");
  SceneObject& b = scene->create("b", &a);
  b.setTag("NPC");
  b.add<Recorder>("r");
  SceneObject& cam = scene->create("cam");
  cam.setTag("MainCamera");
  EXPECT_EQ(scene->findAllWithTag("NPC").size(), 2u);
  EXPECT_EQ(scene->mainCamera(), &cam);
  EXPECT_NE(a.getInChildren<Recorder>(), nullptr);
  // The search upward begins at the object itself, so b finds its own component.
  EXPECT_EQ(b.getInParent<Recorder>(), b.get<Recorder>());
  EXPECT_EQ(a.find("b"), &b);
  a.setActive(false);
  EXPECT_EQ(scene->findAllWithTag("NPC").size(), 0u);
  EXPECT_EQ(scene->findObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(a.getInChildren<Recorder>(), nullptr);
  // Passing true lets the search look into inactive objects as well.
  EXPECT_NE(a.getInChildren<Recorder>(true), nullptr);
  EXPECT_THROW(a.child(3), std::out_of_range);
}

TEST_F(SceneTest, PhasesVisitOnlyComponentsThatOverrideTheirHook) {
  struct FrameOnly : Component {
    int frames = 0;
    void onFrame() override { ++frames; }
  };
  struct Inert : Component {
    void onStart() override {}
  };
  FrameOnly& live = scene->create("live").add<FrameOnly>();
  // If the phases visited these objects, the hook count below would grow by thousands.
  for (int i = 0; i < 1000; ++i) scene->create("inert").add<Inert>();
  EXPECT_EQ(live.hooks(), FrameHook);
  // hooks() covers the hooks of the repeating phases; overriding onStart alone leaves it at
  // NoHooks.
  EXPECT_EQ(scene->create("probe").add<Inert>().hooks(), NoHooks);
  runtime.frame(0.02f);  // one physics step, one frame
  // Taken after the first frame, so the starts are not part of the difference.
  const long before = scene->hookCalls();
  for (int i = 0; i < 10; ++i) runtime.frame(0.02f);
  EXPECT_EQ(scene->hookCalls() - before, 10);  // the frame hook of `live`, nothing else
  EXPECT_EQ(live.frames, 11);
}

// Changes made by a frame hook to components ahead of it in creation order show in the
// same phase; those behind it wait for the next phase that reaches them.
TEST_F(SceneTest, ChangesInTheMiddleOfAPhaseKeepTheOrderRules) {
  Recorder& a = make("a");
  Recorder& b = make("b");
  Recorder& c = make("c");
  Recorder& d = make("d");
  Recorder& e = make("e");
  Recorder& f = make("f");
  runtime.frame(0.02f);
  // All six have started by now, so those switched off here need no new start and can run in the
  // very phase that brings them back. a lies behind c in creation order, e and f ahead of it.
  a.setEnabled(false);
  e.setEnabled(false);
  f.object().setActive(false);
  runtime.frame(0.02f);
  journal.clear();
  c.duringFrame = [&](Recorder& self) {
    a.setEnabled(true);             // behind: no frame hook now, late hook later
    b.setEnabled(false);            // behind, ran already
    self.setEnabled(false);         // itself: the walk goes on with d
    d.scene().destroy(d.object());  // ahead: gone
    e.setEnabled(true);             // ahead: runs in this phase
    f.object().setActive(true);     // ahead: runs in this phase
    self.duringFrame = nullptr;
  };
  runtime.frame(0.02f);
  // a, e and f miss the step phase because they are still off. b and c lose only their late hook,
  // since both had entered their frame hook before being switched off.
  std::vector<std::string> want = {"b.step", "c.step", "d.step", "b.frame", "c.frame", "a.activate",
                                   "b.deactivate", "c.deactivate", "d.deactivate", "d.destroy", "e.activate",
                                   "f.activate", "e.frame", "f.frame", "a.late", "e.late", "f.late"};
  EXPECT_EQ(journal, want);
}

TEST_F(SceneTest, TheMainCameraFollowsTagActivationAndLifeInTheSameFrame) {
  SceneObject& first = scene->create("first");
  first.setTag("MainCamera");
  SceneObject& second = scene->create("second");
  second.setTag("MainCamera");
  SceneObject& third = scene->create("third");
  // With several active candidates, the one created first wins.
  EXPECT_EQ(scene->mainCamera(), &first);
  first.setTag("Untagged");
  EXPECT_EQ(scene->mainCamera(), &second);
  third.setTag("MainCamera");
  second.setActive(false);
  EXPECT_EQ(scene->mainCamera(), &third);
  second.setActive(true);
  EXPECT_EQ(scene->mainCamera(), &second);  // the earlier one again
  scene->destroy(second);
  EXPECT_EQ(scene->mainCamera(), &third);
  SceneObject& holder = scene->create("holder");
  third.setParent(&holder);
  holder.setActive(false);  // inactive through its parent
  EXPECT_EQ(scene->mainCamera(), nullptr);
  first.setTag("MainCamera");
  EXPECT_EQ(scene->mainCamera(), &first);
  // third still has the tag but is inactive under its holder, and second is destroyed, so only
  // first is left.
  EXPECT_EQ(scene->findAllWithTag("MainCamera"), std::vector<SceneObject*>{&first});
  runtime.frame(0.02f);
  EXPECT_EQ(scene->mainCamera(), &first);
}

TEST_F(SceneTest, FindingByClassFollowsComponentsMadeAndDestroyedAfterTheFirstLookUp) {
  Recorder& a = make("a");
  // Looking up before b exists matters: a result remembered from this call must not hide
  // components added later.
  EXPECT_EQ(scene->findObjectsOfType<Recorder>(), std::vector<Recorder*>{&a});
  Recorder& b = make("b");
  scene->create("plain").add<Component>();
  EXPECT_EQ(scene->findObjectsOfType<Recorder>(), (std::vector<Recorder*>{&a, &b}));
  scene->destroy(a.object());
  EXPECT_EQ(scene->findObjectOfType<Recorder>(), &b);
  runtime.frame(0.02f);  // a's memory goes
  // The new component may get the address a had, so a remembered pointer must not bring a back or
  // hide c.
  Recorder& c = make("c");
  EXPECT_EQ(scene->findObjectsOfType<Recorder>(), (std::vector<Recorder*>{&b, &c}));
  // A search by base class also finds derived ones: the two Recorders and the plain Component.
  EXPECT_EQ(scene->findObjectsOfType<Component>().size(), 3u);
}

}  // namespace
