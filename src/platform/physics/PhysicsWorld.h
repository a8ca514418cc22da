#pragma once
// The engine side of the physics service: one struct holding the Bullet world and the
// records that tie its objects to the scene's components.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/memory/RecyclingAllocator.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/ConeTwistJoint.h"
#include "core/physics/HingeJoint.h"
#include "core/physics/PhysicsWheel.h"
#include "core/physics/QueryFilter.h"
#include "core/physics/RayHit.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterMotion.h"
#include "platform/physics/WheelSimulation.h"

// Collision groups. Still things never meet still things; movers with their switch off
// meet only still things, triggers and queries.
enum Group : int {
  GStatic = 1,
  GStaticTrigger = 2,
  GBody = 4,
  GBodyTrigger = 8,
  GMover = 16,
  GQuery = 32,
  GSensor = 64,  // triggers that only look: other sensors never meet them
  GAll = 127,
};

// What a shape looks like to the engine; a change means a new engine shape.
struct ShapeKey {
  ShapeKind kind = ShapeKind::Box;
  Vec3 size;
  float radius = 0, height = 0;
  int direction = 1;
  const TriangleMesh* mesh = nullptr;
  Vec3 scale;
  Vec3 center;
  bool operator==(const ShapeKey&) const = default;
};

struct Proxy {
  enum Kind { Static, Body, Trigger, Mover } kind = Static;
  btCollisionObject* object = nullptr;
  CollisionShape* shape = nullptr;            // single-shape proxies (static, trigger, mover)
  std::vector<CollisionShape*>* children = nullptr;  // body compounds: child index -> shape
  RigidBody* body = nullptr;                  // owning body, if any
  CharacterMover* mover = nullptr;
  long seq = 0;
  bool dynamic() const;
  // A side that makes a pair report: a body (dynamic or kinematic) or a mover.
  bool movable() const { return body || mover; }
  CollisionShape* shapeAt(int index) const;
  SceneObject* eventObject() const;           // where collision events go
};

struct BodyEntry;

struct StaticEntry {  // a collider without a body, or any trigger
  CollisionShape* shape = nullptr;
  RigidBody* owner = nullptr;                 // triggers of a body
  BodyEntry* carrier = nullptr;               // the owner's record: moves it while awake
  SceneObject* parentAtBuild = nullptr;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;
  Proxy proxy;
  ShapeKey key;
  Vec3 pose;
  Quat rot;
  Vec3 objectPos;             // the object's pose as last seen, to skip unchanged colliders fast
  Quat objectRot;
  bool trigger = false;
  float friction = -1, bounciness = -1;
  bool inWorld = false;
  bool queued = false;        // on the list of colliders to look at before the next step or query
  int group = 0, mask = 0;
  std::size_t slot = 0;       // where it sits in the world's list
};

// A body, mover, wheel or joint the step may visit: on the world's live list while its
// object is active (and, for movers, wheels and joints, while it is switched on).
struct LiveEntry {
  long order = 0;               // creation number: live lists keep this order
  bool live = false;
  bool activityQueued = false;  // waits to be looked at before the next step or query
};

struct BodyChild {
  CollisionShape* shape = nullptr;
  SceneObject* parentAtBuild = nullptr;
  ShapeKey key;
  Vec3 relPos;
  Quat relRot;
  float friction = 0, bounciness = 0;
};

struct BodyEntry : LiveEntry {
  RigidBody* rb = nullptr;
  int depth = 0;
  std::vector<CollisionShape*> members;       // solid shapes in the body, creation order
  std::vector<BodyChild> built;               // what the compound holds now
  std::vector<CollisionShape*> childShapes;   // compound index -> shape
  std::vector<StaticEntry*> carried;          // its triggers, moved with it each step
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  std::unique_ptr<btSphereShape> placeholder;
  std::unique_ptr<btRigidBody> body;
  Proxy proxy;
  bool inWorld = false;
  bool kinematic = false;
  bool empty = false;
  bool movedByHand = false;  // kinematic and put somewhere new this step
  bool queued = false;       // to be built before the next query
  float mass = 0, drag = -1, angularDrag = -1;
  int groundedWheels = 0;  // wheels on the ground after the last step
  bool wheeled = false;    // stands on wheels: sleeps only when nearly still
  bool gravity = true;
  Vec3 gravityVec;
  Vec3 comOffset;        // centre of mass from the object's origin, body axes, metres
  Vec3 lastPos, lastVel, lastAngVel;
  Quat lastRot;
};

struct MoverEntry : LiveEntry {
  CharacterMover* mover = nullptr;
  std::unique_ptr<btCapsuleShape> capsule;
  std::unique_ptr<btRigidBody> object;
  Proxy proxy;
  float radius = -1, height = -1;
  bool detect = true;
  bool inWorld = false;
};

struct WheelEntry : LiveEntry {
  PhysicsWheel* wheel = nullptr;
  BodyEntry* body = nullptr;           // the body it pushes, looked up again when bodies or its parent change
  BodyEntry* stepBody = nullptr;       // the same while the wheel is switched on, this step
  const SceneObject* parent = nullptr;
  long bodiesVersion = -1;
};

struct JointEntry : LiveEntry {
  Component* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  RigidBody* connected = nullptr;
  bool framesKnown = false;
  btTransform frameA, frameB;    // in the bodies' object frames (origin, not centre of mass)
};

struct TriggerPair {
  Ref<CollisionShape> a, b;
  Ref<RigidBody> bodyA, bodyB;  // the bodies the two colliders belong to, if any
};

struct ContactPair {
  const Proxy* a = nullptr;
  const Proxy* b = nullptr;
  btVector3 point, normalOnB, impulse;
  int indexA = -1, indexB = -1;
};

using PairKey = std::pair<long, long>;  // the two sides' creation numbers, lower first

// A trigger pair found touching, and the order its point came in this step.
struct TriggerTouch {
  PairKey key;
  int order = 0;
  TriggerPair pair;
};

struct ContactPoint {
  PairKey key;
  int order = 0;
  ContactPair pair;
  btVector3 sum;  // the impulses of all the pair's points
};

enum class TriggerPhase { Enter, Stay, Exit };

class FilteringDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  // A trigger touching a convex collider gets the cheap overlap test.
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

class GameDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Still objects live in the broadphase only, outside the world's object list: Bullet's
  // per-step loops over that list (bounds, islands, kinematic state) then visit only what
  // can move, and a city of still colliders costs nothing per step. Rays, sweeps, contact
  // tests and pairs all go through the broadphase and find them there.
  void addStillObject(btCollisionObject& o, int group, int mask);
  void removeStillObject(btCollisionObject& o);

 protected:
  // Contacts between colliders told to ignore each other go before the solver sees them.
  void solveConstraints(btContactSolverInfo& info) override;
};

struct PhysicsWorld {
  explicit PhysicsWorld(Scene& s);
  ~PhysicsWorld();

  Scene& scene;
  btDefaultCollisionConfiguration config;
  FilteringDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  GameDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  long nextSeq = 1;
  std::unordered_map<const Component*, long> seqOf;  // physics components, numbered as they were made
  bool delivering = false;  // event hooks run: engine records must stay put
  bool queriesStale = false;  // something changed that a query should see first

  // Work waiting for the next step or query: bodies whose subtree's colliders must find
  // their place again, colliders to place, still colliders to mirror, records to build.
  std::vector<BodyEntry*> pendingBodies;
  std::vector<CollisionShape*> pendingShapes;
  std::vector<StaticEntry*> dirtyStatics;
  std::vector<BodyEntry*> bodiesToBuild;
  std::vector<MoverEntry*> moversToBuild;
  bool writeOrderDirty = false;

  std::vector<std::unique_ptr<BodyEntry>> bodies;       // creation order
  std::vector<BodyEntry*> writeOrder;                   // parents before children
  std::vector<std::unique_ptr<StaticEntry>> statics;    // in no particular order
  std::vector<std::unique_ptr<MoverEntry>> movers;
  std::vector<std::unique_ptr<JointEntry>> joints;
  std::vector<std::unique_ptr<WheelEntry>> wheels;  // creation order
  long bodiesVersion = 0;                   // counts bodies coming and going
  std::vector<BodyChild> wantedScratch;     // scratch: the compound a body asks for
  std::unordered_map<const RigidBody*, BodyEntry*> bodyOf;
  // Colliders that switch between trigger and solid (a person's bones as it falls and
  // gets up) move between these maps all the time: their nodes and entries are kept.
  RecyclingHashMap<const CollisionShape*, StaticEntry*> staticOf;
  RecyclingHashMap<const CollisionShape*, BodyEntry*> memberOf;
  RecyclingHashMultimap<const SceneObject*, StaticEntry*> staticsOn;  // by the object they sit on
  std::vector<std::unique_ptr<StaticEntry>> spareStatics;  // dropped entries, for the next collider
  std::unordered_map<const CharacterMover*, MoverEntry*> moverOf;
  std::unordered_map<const Component*, JointEntry*> jointOf;
  std::unordered_map<const PhysicsWheel*, WheelEntry*> wheelOf;

  // What a step visits: the live ones, in creation order. Pooled and inactive bodies,
  // movers, wheels and joints wait off these lists and cost nothing per step.
  std::vector<BodyEntry*> liveBodies;
  std::vector<MoverEntry*> liveMovers;
  std::vector<WheelEntry*> liveWheels;
  std::vector<JointEntry*> liveJoints;
  std::vector<BodyEntry*> bodyActivity;  // came on or went off since the last look
  std::vector<MoverEntry*> moverActivity;
  std::vector<WheelEntry*> wheelActivity;
  std::vector<JointEntry*> jointActivity;
  // Entries the last step visited, for tests that check pooled ones are left alone.
  struct Visits {
    long bodies = 0, movers = 0, wheels = 0, joints = 0;
  } visits;
  Vec3 gravity;
  CharacterMotion motion{*this};
  WheelSimulation wheelPass{*this};
  int balancedLeaves = 0;  // still colliders in the broadphase when its tree was last rebuilt
  long steps = 0;          // steps taken since the world was made

  // Pairs touching after the last step, sorted by pair; scratch of the step being delivered.
  std::vector<TriggerTouch> triggersInside, insideScratch;
  std::vector<PairKey> touching, touchingScratch;
  std::vector<ContactPoint> contactScratch;
  std::vector<std::pair<TriggerPair, TriggerPhase>> triggerEvents;
  std::vector<ContactPair> started;
  std::vector<SceneObject*> listenerScratch;
  std::vector<Component*> receiverScratch;

  // PhysicsWorld.cpp
  void noteAdded(Component& c);
  void noteRemoved(Component& c);
  void noteChanged(CollisionShape& s);
  void noteMoved(SceneObject& o);
  void noteActivity(Component& c);
  void refreshActivity();
  void syncForQueries();
  void syncBeforeStep(float dt);
  void writeBackAfterStep();
  void step(float dt);
  void rebalanceStillTree();
  void stockUpMemory();
  void removeAll();

  // PhysicsWorldShapes.cpp
  std::unique_ptr<btCollisionShape> makeShape(const CollisionShape& s, const Vec3& scale, bool movable);
  static ShapeKey keyOf(const CollisionShape& s, const Vec3& scale);
  static float volumeOf(const ShapeKey& k);
  void syncStatic(StaticEntry& e);
  void reshapeStatic(StaticEntry& e, const ShapeKey& key, const Vec3& scale, int group, int mask);
  void poseStatic(StaticEntry& e, const Vec3& pos, const Quat& rot, int group, int mask);
  void syncBody(BodyEntry& e, float dt);
  void collectBodyParts(const BodyEntry& e, const Vec3& pos, const Quat& inv, std::vector<BodyChild>& wanted);
  void syncDamping(BodyEntry& e, float dt);
  void writeBodyPose(BodyEntry& e, const Vec3& pos, const Quat& rot, const Vec3& com, bool comMoved, bool fresh);
  void rebuildCompound(BodyEntry& e, std::vector<BodyChild>& wanted);
  void updateMassProps(BodyEntry& e);
  void addBody(BodyEntry& e);
  void removeBody(BodyEntry& e);
  void removeStatic(StaticEntry& e);
  void moveCarried(StaticEntry& e);
  void moveCarriedTriggers();
  void applyPending(BodyEntry& e, float dt);

  // PhysicsWorldJoints.cpp
  void syncJoints();
  void dropJointsOf(const btRigidBody* b);
  void removeJoint(JointEntry& j);

  // PhysicsWorldContacts.cpp
  void gatherTouches();
  void deliverEvents();

  // PhysicsWorldQueries.cpp
  bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, const QueryFilter& f, RayHit* hit,
               const RigidBody* skipBody, int mask);
  std::vector<CollisionShape*> overlapSphere(const Vec3& c, float r, const QueryFilter& f);

  long seq(const Component& c);

  // PhysicsWorldStructure.cpp: where each collider belongs, kept up to date piece by piece.
  void addBodyEntry(RigidBody& rb);
  void addMoverEntry(CharacterMover& m);
  void removeBodyEntry(RigidBody& rb);
  void removeShapeEntry(CollisionShape& s);
  void placePending();
  void placeShape(CollisionShape& s);
  void joinBody(CollisionShape& s, BodyEntry& b);
  void leaveBody(CollisionShape& s);
  StaticEntry& staticFor(CollisionShape& s);
  void dropStatic(CollisionShape& s);
  void carryBy(StaticEntry& e, BodyEntry* b);
  void markDirty(StaticEntry& e);
  void markToBuild(BodyEntry& b);
  void queueSubtree(SceneObject& o, const RigidBody* leaving = nullptr);
  void checkBodyMembers();
  void syncStatics();
  void sortWriteOrder();
};

// Live-list keeping, shared by bodies, movers, wheels and joints.
template <class E>
void queueActivity(E& e, std::vector<E*>& queue) {
  if (e.activityQueued) return;
  e.activityQueued = true;
  queue.push_back(&e);
}

template <class E>
void setLive(E& e, std::vector<E*>& list, bool on) {
  if (e.live == on) return;
  e.live = on;
  auto at = std::lower_bound(list.begin(), list.end(), e.order, [](const E* x, long o) { return x->order < o; });
  if (on) list.insert(at, &e);
  else if (at != list.end() && *at == &e) list.erase(at);
}

template <class E>
void forgetLive(E& e, std::vector<E*>& list, std::vector<E*>& queue) {
  setLive(e, list, false);
  if (e.activityQueued) std::erase(queue, &e);
  e.activityQueued = false;
}

Proxy* proxyOf(const btCollisionObject* o);
bool passesFilter(const CollisionShape& s, const QueryFilter& f);
