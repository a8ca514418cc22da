/*
 * Builds a Detour navmesh from a scene's active surfaces and keeps a path query and an agent crowd
 * on top of it. A mesh comes either from a build begun in prepare and collected at attach, or from
 * rebuild on the spot; both ways end in adopt, which sets up the query and the crowd. Component
 * callbacks keep the lists of surfaces and agents and mark the mesh stale, and afterFrame then
 * rebuilds it before the crowd moves. Without a mesh, path questions get empty answers.
 */
#include "platform/nav/NavigationService.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/nav/NavAgent.h"
#include "core/nav/NavMeshSurface.h"
#include "core/nav/Navigation.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavQuery.h"

namespace {
// The node pool of Detour's search; when it runs out, the search ends with the best partial path
// it has.
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 1024;
// A path with more corners than this is cut off here and still counts as found.
constexpr int kMaxCorners = 512;
// Of each frame, while a navmesh is built on the game's own thread (the browser's).
constexpr double kBuildSecondsPerFrame = 0.02;
}  // namespace

void NavigationService::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavigationService::NavigationService(NavBuildSettings settings) : settings_(settings) {
  Navigation::setBackend(this);
}

// The backend is cleared only if it is still this service, so one registered later stays in place.
NavigationService::~NavigationService() {
  if (scene_) detach(*scene_);
  release();
  if (Navigation::backend() == this) Navigation::setBackend(nullptr);
}

namespace {

std::vector<const NavMeshSurface*> liveSurfaces(const std::vector<NavMeshSurface*>& surfaces) {
  std::vector<const NavMeshSurface*> live;
  for (NavMeshSurface* s : surfaces)
    if (s->isActiveAndEnabled()) live.push_back(s);
  return live;
}

}  // namespace

// The input is read here, on the game thread; Recast works on its own copy.
void NavigationService::prepare(Scene& incoming) {
  std::vector<NavMeshSurface*> surfaces = incoming.findObjectsOfType<NavMeshSurface>();
  std::vector<const NavMeshSurface*> live = liveSurfaces(surfaces);
  preparedFor_ = &incoming;
  // With nothing to build, preparedFor_ stays set while both builds are empty: prepared answers
  // true at once, and attach takes the empty result instead of rebuilding.
  if (live.empty()) {
    preparing_ = {};
    building_.reset();
    return;
  }
#ifdef __EMSCRIPTEN__
  // No threads in the page: a few tiles a frame, between the frames of the shown scene.
  building_ = std::make_unique<NavMeshBuild>(gatherNavInput(live, settings_.agentMaxSlope), settings_);
#else
  // The captures are filled before the worker starts, and settings_ is copied, so the worker
  // touches no member. Replacing or destroying a future from std::async waits for its worker, so a
  // second prepare can block until the first build ends.
  preparing_ = std::async(std::launch::async, [input = gatherNavInput(live, settings_.agentMaxSlope),
                                                settings = settings_]() {
    Built built;
    built.first = buildNavMesh(input, settings, built.second);
    return built;
  });
#endif
}

// Only the page's build reports steps in between; a worker's share jumps from 0 to 1 when its
// result is ready.
float NavigationService::preparedShare(const Scene& incoming) const {
  if (preparedFor_ == &incoming && building_) return building_->progress();
  return prepared(incoming) ? 1.0f : 0.0f;
}

// A scene that was not the last one given to prepare counts as ready, so nobody waits for a build
// that is not coming. The wait of zero seconds only polls the worker.
bool NavigationService::prepared(const Scene& incoming) const {
  if (preparedFor_ != &incoming) return true;
  if (building_) return building_->done();
  if (!preparing_.valid()) return true;
  return preparing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void NavigationService::attach(Scene& scene) {
  scene_ = &scene;
  // Must come before the rebuild below, which reads the surfaces these callbacks collect.
  scene.addObserver(this);  // hears of every component already there
  if (!adoptPrepared(scene)) rebuild();
}

// True means a prepare for this scene was used up, even when it gave no mesh; attach then does not
// try again.
bool NavigationService::adoptPrepared(const Scene& scene) {
  if (preparedFor_ != &scene) return false;
  preparedFor_ = nullptr;
  // Registering the observer has just marked the mesh stale for each surface found; left set, the
  // first afterFrame would build the same mesh twice.
  dirty_ = false;
  release();
  // Waits here if the worker is still busy, and leaves the future invalid, so the result is taken
  // once.
  if (preparing_.valid()) adopt(preparing_.get());
  if (building_) {
    Built built;
    built.first = building_->take(built.second);
    building_.reset();
    adopt(std::move(built));
  }
  return true;
}

void NavigationService::detach(Scene& scene) {
  if (scene_ != &scene) return;
  scene.removeObserver(this);
  for (NavAgent* a : agents_) a->track() = NavAgentTrack{};
  // Needs agents_ still filled, since it tells each of them to leave the crowd; the lists are
  // cleared after it.
  release();
  surfaces_.clear();
  agents_.clear();
  scene_ = nullptr;
}

void NavigationService::componentAdded(Component& c) {
  if (auto* s = dynamic_cast<NavMeshSurface*>(&c)) {
    surfaces_.push_back(s);
    // Only marked here: several surfaces coming or going in one frame cost a single rebuild in
    // afterFrame.
    dirty_ = true;
  } else if (auto* a = dynamic_cast<NavAgent*>(&c)) {
    agents_.push_back(a);
  }
}

void NavigationService::componentRemoved(Component& c) {
  if (auto* s = dynamic_cast<NavMeshSurface*>(&c)) {
    std::erase(surfaces_, s);
    dirty_ = true;
  } else if (auto* a = dynamic_cast<NavAgent*>(&c)) {
    // Has to happen while the agent is still known; once it is off the list, release no longer
    // reaches it.
    if (crowd_ && a->track().slot >= 0) crowd_->leave(*a, false);
    std::erase(agents_, a);
  }
}

void NavigationService::afterFrame(Scene& scene, float dt) {
  // Works on the incoming scene's mesh while the current scene keeps its own.
  if (building_ && !building_->done()) building_->advance(kBuildSecondsPerFrame);
  if (dirty_) rebuild();
  if (crowd_) crowd_->update(agents_, dt);
}

// Takes things down in reverse order of their making: the crowd and the query both work on the
// mesh, so it goes last. Harmless when nothing is built.
void NavigationService::release() {
  if (crowd_)
    for (NavAgent* a : agents_) crowd_->leave(*a, true);
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

void NavigationService::rebuild() {
  // Cleared before the build, so a scene without live surfaces or with a failed build is not tried
  // again every frame.
  dirty_ = false;
  release();
  std::vector<const NavMeshSurface*> live = liveSurfaces(surfaces_);
  if (live.empty()) return;
  Built built;
  built.first = buildNavMesh(gatherNavInput(live, settings_.agentMaxSlope), settings_, built.second);
  adopt(std::move(built));
}

// Expects release to have run before it. The message is printed whether or not a mesh came with
// it.
void NavigationService::adopt(Built built) {
  mesh_ = std::move(built.first);
  if (!built.second.empty()) std::fprintf(stderr, "navigation: %s\n", built.second.c_str());
  if (!mesh_) return;
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
    std::fprintf(stderr, "navigation: Detour could not set up path queries\n");
    // Drops the mesh too, so isReady does not report a mesh that cannot answer queries.
    release();
    return;
  }
  crowd_ = std::make_unique<NavCrowd>(*mesh_, heightBias());
}

// Recast rounds floors up to whole cells: on average half a cell above the ground.
float NavigationService::heightBias() const { return settings_.cellHeight * 0.5f; }

int NavigationService::agentsWalking() const { return crowd_ ? crowd_->size() : 0; }

std::optional<Vec3> NavigationService::nearestPoint(const Vec3& pos, float searchRadius) const {
  if (!query_) return std::nullopt;
  dtPolyRef ref = 0;
  Vec3 out;
  if (!nearestOnMesh(*query_, walkFilter(), pos, searchRadius, ref, out)) return std::nullopt;
  // Back down to the ground: with a cell height of 0.2, a mesh point at 3.1 is returned as 3.0.
  return out - Vec3::up() * heightBias();
}

// Works in two stages: Detour finds the chain of polygons from start to end, then pulls a straight
// line through it that bends only at corners.
std::vector<Vec3> NavigationService::findPath(const Vec3& from, const Vec3& to) const {
  if (!query_) return {};
  const dtQueryFilter filter = walkFilter();
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  // The start is sought in boxes reaching 2, 8 and 32 metres sideways, the end also at 128, so a
  // target far off the mesh still gets a path to its nearest point.
  if (!nearestOnMesh(*query_, filter, from, 32.0f, startRef, start) ||
      !nearestOnMesh(*query_, filter, to, 128.0f, endRef, end))
    return {};
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  const float s[3] = {start.x, start.y, start.z};
  float e[3] = {end.x, end.y, end.z};
  // A partial path is no failure to Detour, so an unreachable end passes this test and is handled
  // below.
  if (dtStatusFailed(query_->findPath(startRef, endRef, s, e, &filter, polys.data(), &count, kMaxPathPolys)) ||
      count == 0)
    return {};
  // Out of reach, the path stops at the closest point of the last polygon it got to.
  if (polys[count - 1] != endRef) query_->closestPointOnPoly(polys[count - 1], e, e, nullptr);
  // Three floats a corner: corner 2 sits at indices 6 to 8.
  std::vector<float> corners(kMaxCorners * 3);
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(s, e, polys.data(), count, corners.data(), nullptr, nullptr,
                                              &cornerCount, kMaxCorners)))
    return {};
  std::vector<Vec3> out;
  for (int i = 0; i < cornerCount; ++i)
    out.push_back({corners[i * 3], corners[i * 3 + 1] - heightBias(), corners[i * 3 + 2]});
  return out;
}
