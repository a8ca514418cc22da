/*
 * Checks how a pool builds its copies, hands them out, takes them back and counts the active
 * objects of its kind. Each test registers small templates in the shared resource registry, builds
 * a pool in a fresh scene and then drives it through GetInstance, GetSpare or GetNpcDestroy, with
 * deactivation as the way back. Counts are refreshed only inside a frame, so a test runs the
 * runtime for one step before it reads LowCount or NpcActive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Resources.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "traffic/Pool.h"

namespace {

// Counts the hooks a copy hears, the way a pooled walker or car resets itself.
struct Resettable : Component {
  // Filling the pool already switches a copy on and off once, so both counters stand at 1 before
  // the first hand-out; the totals expected below include that.
  int activations = 0;
  int deactivations = 0;
  void onActivate() override { ++activations; }
  void onDeactivate() override { ++deactivations; }
};

// The registered path must equal the pool's prefix plus the template name. The lambda captures
// both strings by value because it runs later, when the pool builds a copy. The object takes the
// bare template name, which lets a test read from a copy which template it came from.
void registerWalker(const std::string& name, const std::string& tag) {
  Resources::add("PoolTest/" + name, [name, tag](Scene& scene) -> SceneObject& {
    SceneObject& o = scene.create(name);
    o.setTag(tag);
    o.add<Resettable>();
    scene.create("Legs", &o);
    return o;
  });
}

struct PoolTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;

  void SetUp() override {
    TimeControl::reset();
    // The registry is static and outlives a test, so it is emptied before and after; otherwise one
    // test's templates would be found by the next.
    Resources::clear();
    for (const char* n : {"A", "B", "C"}) registerWalker(n, "NpcLow");
    registerWalker("Other", "NPC");
    runtime.setScene(std::make_unique<Scene>("pools"));
    scene = runtime.scene();
  }
  void TearDown() override { Resources::clear(); }

  // The build scope stays open until the fields are set: the pool needs prefix, templates, amount
  // and start index to fill itself, and callers read Instances as soon as this returns. The odd
  // position and the 70 degree turn make the placement checks mean something, since a copy left at
  // the origin or turned with its parent would show.
  Pool& makePool(std::vector<Pool::Template> templates, int amount, int start = 0, int spares = 0) {
    Scene::BuildScope scope(*scene);
    SceneObject& o = scene->create("Pool");
    o.setPosition({5, 0, -3});
    o.setRotation(Quat::euler(0, 70, 0));
    auto& pool = o.add<Pool>();
    pool.prefix = "PoolTest/";
    pool.obj = std::move(templates);
    pool.amount = amount;
    pool.spares = spares;
    pool.Random_ = start;
    return pool;
  }
  static std::vector<Pool::Template> walkers(std::initializer_list<const char*> names) {
    std::vector<Pool::Template> out;
    for (const char* n : names) out.push_back({n, "NpcLow"});
    return out;
  }
  static std::vector<std::string> names(const Pool& pool) {
    std::vector<std::string> out;
    for (const auto& c : pool.Instances) out.push_back(c->name);
    return out;
  }
};

TEST_F(PoolTest, FillsWithInactiveChildrenAtThePoolTakingTemplatesInTurn) {
  struct Case {
    std::vector<const char*> templates;
    int start;
    std::vector<std::string> expected;
  };
  // Seven copies of three templates do not divide evenly, so the wrap shows. From start 2 the
  // indices run 2, 0, 1, 2, 0, 1, 2, giving C A B C A B C.
  const std::vector<Case> cases = {
      {{"A", "B", "C"}, 0, {"A", "B", "C", "A", "B", "C", "A"}},
      {{"A", "B", "C"}, 2, {"C", "A", "B", "C", "A", "B", "C"}},
      {{"B"}, 0, {"B", "B", "B", "B", "B", "B", "B"}},
  };
  for (const Case& c : cases) {
    std::vector<Pool::Template> t;
    for (const char* n : c.templates) t.push_back({n, "NpcLow"});
    Pool& pool = makePool(t, 7, c.start);
    EXPECT_EQ(names(pool), c.expected) << "starting at " << c.start;
    for (const auto& copy : pool.Instances) {
      EXPECT_FALSE(copy->activeSelf());
      EXPECT_EQ(copy->parent(), &pool.object());
      EXPECT_NEAR(Vec3::distance(copy->position(), pool.object().position()), 0.0f, 1e-4f);
      // The copy is a child of a pool turned by 70 degrees, yet its own rotation comes out as
      // identity.
      EXPECT_NEAR(Quat::angle(copy->rotation(), Quat::identity()), 0.0f, 1e-3f);
      auto* r = copy->get<Resettable>();
      EXPECT_EQ(r->activations, 1);  // made active, then put away with its reset
      EXPECT_EQ(r->deactivations, 1);
    }
    scene->destroy(pool.object());
    runtime.frame(0.02f);
  }
}

TEST_F(PoolTest, HandsOutTheLastFreeCopyUntilNoneIsLeftAndTakesBackByDeactivation) {
  Pool& pool = makePool(walkers({"A", "B", "C"}), 12);
  // A copy is free when it is inactive, so switching all of them on by hand empties the pool, and
  // the next line frees just three.
  for (auto& copy : pool.Instances) copy->setActive(true);
  for (int i : {2, 6, 11}) pool.Instances[i]->setActive(false);  // the 3rd, 7th and 12th are free

  std::vector<SceneObject*> handed;
  for (int i = 0; i < 3; ++i) {
    Ref<SceneObject> got = pool.GetInstance();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->activeSelf());
    handed.push_back(got.get());
  }
  // The free copy with the highest index goes first: 11, then 6, then 2, and after that an empty
  // reference.
  EXPECT_EQ(handed, (std::vector<SceneObject*>{pool.Instances[11].get(), pool.Instances[6].get(),
                                               pool.Instances[2].get()}));
  EXPECT_FALSE(pool.GetInstance());

  // Giving one back is deactivating it; it runs its reset and is the next one handed out.
  Resettable& r = *pool.Instances[6]->get<Resettable>();
  // Taken as a baseline because this copy has been put away twice by now, once in the fill and
  // once by hand above.
  const int resets = r.deactivations;
  pool.Instances[6]->setActive(false);
  EXPECT_EQ(r.deactivations, resets + 1);
  EXPECT_EQ(pool.GetInstance().get(), pool.Instances[6].get());
}

TEST_F(PoolTest, CopiesSurviveAnyNumberOfHandOuts) {
  Pool& pool = makePool(walkers({"A"}), 2);
  for (int round = 0; round < 50; ++round) {
    Ref<SceneObject> got = pool.GetInstance();
    ASSERT_TRUE(got);
    got->setActive(false);
    runtime.frame(0.02f);
  }
  ASSERT_EQ(pool.Instances.size(), 2u);
  for (const auto& copy : pool.Instances) EXPECT_TRUE(copy);
  // The last copy is free again at each round, so it serves all 50 hand-outs: 1 from the fill plus
  // 50 makes 51.
  EXPECT_EQ(pool.Instances[1]->get<Resettable>()->activations, 51);
}

// The copies kept back are made with the pool, never handed out as ordinary ones, and come
// back by deactivation like them: a holder that must have one gets it without a build.
TEST_F(PoolTest, CopiesKeptBackGoOnlyToWhoAsksForASpareAndComeBack) {
  Pool& pool = makePool(walkers({"A", "B"}), 2, 0, 2);
  ASSERT_EQ(pool.Spares.size(), 2u);
  for (const auto& spare : pool.Spares) EXPECT_FALSE(spare->activeSelf());
  // Taken once the pool is full; the same number after 20 rounds shows that spares are reused,
  // with nothing built or lost.
  const std::size_t objects = scene->liveObjectCount();
  ASSERT_TRUE(pool.GetInstance() && pool.GetInstance());
  // Both spares are still free here, and an ordinary request must not fall back on them.
  EXPECT_FALSE(pool.GetInstance());
  for (int round = 0; round < 20; ++round) {
    Ref<SceneObject> a = pool.GetSpare(), b = pool.GetSpare();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_FALSE(pool.GetSpare());
    a->setActive(false);
    b->setActive(false);
    runtime.frame(0.02f);
  }
  EXPECT_EQ(scene->liveObjectCount(), objects);
  EXPECT_EQ(pool.Spares[0]->get<Resettable>()->activations, 21);  // made active, then put away
}

TEST_F(PoolTest, CountsEveryActiveObjectOfTheFirstTemplatesTagEachFrame) {
  Pool& pool = makePool(walkers({"A", "B"}), 5);
  // Added after the fill, so no copy is made from it; it only offers a second tag that the count
  // has to ignore.
  pool.obj.push_back({"Other", "NPC"});  // only the first template names the kind
  runtime.frame(0.02f);
  EXPECT_EQ(pool.LowCount, 0);

  pool.GetInstance();
  pool.GetInstance();
  SceneObject& byHand = scene->create("Placed walker");
  byHand.setTag("NpcLow");
  SceneObject& shop = scene->create("Closed shop");
  shop.setActive(false);
  scene->create("Walker in the shop", &shop).setTag("NpcLow");
  scene->create("Pedestrian").setTag("NPC");
  EXPECT_EQ(pool.LowCount, 0);  // counted in the frame, not on demand

  runtime.frame(0.02f);
  // Two handed-out copies and the walker placed by hand. The walker in the closed shop is left out
  // because its parent is inactive, the pedestrian because of its tag.
  EXPECT_EQ(pool.LowCount, 3);
  ASSERT_EQ(pool.NpcActive.size(), 3u);
  EXPECT_NE(std::find(pool.NpcActive.begin(), pool.NpcActive.end(), Ref<SceneObject>(byHand)), pool.NpcActive.end());

  byHand.setActive(false);
  pool.Instances[4]->setActive(false);
  runtime.frame(0.02f);
  // Copies 4 and 3 were handed out; with 4 and the placed walker switched off, only copy 3
  // remains.
  EXPECT_EQ(pool.LowCount, 1);
}

// The count comes from the scene's events, not a scan: it must follow every way an object
// joins or leaves the kind, and show it as of the pool's frame hook.
TEST_F(PoolTest, TheCountFollowsRetagsDestroysAndParentsLikeAScanWould) {
  Pool& pool = makePool(walkers({"A"}), 2);
  SceneObject& street = scene->create("Street");
  SceneObject& a = scene->create("a", &street);
  SceneObject& b = scene->create("b");
  a.setTag("NpcLow");
  b.setTag("NPC");
  runtime.frame(0.02f);
  EXPECT_EQ(pool.LowCount, 1);
  b.setTag("NpcLow");
  runtime.frame(0.02f);
  EXPECT_EQ(pool.LowCount, 2);
  // Three changes fall within one frame: `a` leaves through its parent, `b` by being destroyed,
  // and a pool copy joins, so the count goes from 2 to 1.
  street.setActive(false);
  scene->destroy(b);
  pool.GetInstance();
  runtime.frame(0.02f);
  EXPECT_EQ(pool.LowCount, 1);
  ASSERT_EQ(pool.NpcActive.size(), 1u);
  EXPECT_EQ(pool.NpcActive[0].get(), pool.Instances[1].get());
  street.setActive(true);
  runtime.frame(0.02f);
  // The vectors are compared in order, so the pool's copy has to come before `a`, which has just
  // rejoined.
  EXPECT_EQ(pool.NpcActive, (std::vector<Ref<SceneObject>>{pool.Instances[1], Ref<SceneObject>(a)}));
}

TEST_F(PoolTest, UntrackedCopiesAreActiveAtThePoolAndGoForGoodWhenPutAway) {
  Pool& pool = makePool(walkers({"A", "B", "C"}), 3);
  std::vector<Ref<SceneObject>> made;
  for (int i = 0; i < 30; ++i) {
    Ref<SceneObject> copy = pool.GetNpcDestroy();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_NEAR(Vec3::distance(copy->position(), pool.object().position()), 0.0f, 1e-4f);
    made.push_back(copy);
  }
  EXPECT_EQ(pool.Instances.size(), 3u);
  bool sawEach[3] = {};
  // Maps the first letter of the name to 0, 1 or 2, which works only while the templates are
  // called A, B and C.
  for (auto& m : made) sawEach[m->name[0] - 'A'] = true;
  EXPECT_TRUE(sawEach[0] && sawEach[1] && sawEach[2]);  // 30 draws over 3 templates

  runtime.frame(0.02f);
  for (auto& m : made) m->setActive(false);
  runtime.frame(0.02f);
  // Putting an untracked copy away destroys it, so the references held here turn empty after the
  // frame, while the pool's own copies live on.
  for (auto& m : made) EXPECT_FALSE(m);
  for (auto& copy : pool.Instances) EXPECT_TRUE(copy);
}

TEST_F(PoolTest, ContentErrorsLeaveThePoolShortAndHandingOutNothingMore) {
  Pool& missing = makePool(walkers({"A", "Nowhere"}), 6);
  EXPECT_EQ(names(missing), (std::vector<std::string>{"A"}));  // stops at the first missing template
  EXPECT_TRUE(missing.GetInstance());
  EXPECT_FALSE(missing.GetInstance());

  Pool& empty = makePool({}, 40);
  EXPECT_TRUE(empty.Instances.empty());
  EXPECT_FALSE(empty.GetInstance());
  EXPECT_FALSE(empty.GetNpcDestroy());
  EXPECT_EQ(empty.kindTag(), "");

  // A start index past the list is not wrapped: 5 over two templates would wrap to B, but the pool
  // stays empty.
  Pool& badStart = makePool(walkers({"A", "B"}), 4, 5);
  EXPECT_TRUE(badStart.Instances.empty());

  Pool& none = makePool(walkers({"A"}), 0);
  EXPECT_TRUE(none.Instances.empty());
  runtime.frame(0.02f);  // short and empty pools still count: the one copy handed out above
  // The count covers the whole scene, so a pool without copies still sees the walker from another
  // pool. The one without templates has no tag to look for and stays at 0.
  EXPECT_EQ(none.LowCount, 1);
  EXPECT_EQ(empty.LowCount, 0);
}

}  // namespace
