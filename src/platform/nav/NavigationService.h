#pragma once
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Service.h"
#include "core/nav/NavBackend.h"
#include "core/scene/Scene.h"
#include "platform/nav/NavMeshBuilder.h"

class dtNavMeshQuery;
class NavAgent;
class NavCrowd;
class NavMeshSurface;

// Navigation on Recast and Detour: builds the running scene's navmesh from its
// NavMeshSurface components when the scene comes in (on a worker while a loaded scene
// waits to take over, adopted at attach), again when surfaces come or go or on request,
// moves its NavAgents through Detour's crowd after the frame hooks, and answers
// Navigation's queries.
class NavigationService : public Service, public SceneObserver, public NavBackend {
 public:
  explicit NavigationService(NavBuildSettings settings = {});
  ~NavigationService() override;

  const char* name() const override { return "navigation"; }
  void prepare(Scene& incoming) override;
  bool prepared(const Scene& incoming) const override;
  float preparedShare(const Scene& incoming) const override;
  void attach(Scene& scene) override;
  void detach(Scene& scene) override;
  void afterFrame(Scene& scene, float dt) override;

  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;

  bool isReady() const override { return mesh_ != nullptr; }
  std::optional<Vec3> nearestPoint(const Vec3& pos, float searchRadius) const override;
  std::vector<Vec3> findPath(const Vec3& from, const Vec3& to) const override;
  void requestRebuild() override { dirty_ = true; }

  // Builds the navmesh now from the scene's surfaces; agents join it where they stand.
  void rebuild();
  int agentsWalking() const;

 private:
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  using Built = std::pair<NavMeshPtr, std::string>;  // the mesh, or why there is none
  void release();
  void adopt(Built built);
  bool adoptPrepared(const Scene& scene);
  float heightBias() const;

  NavBuildSettings settings_;
  Scene* scene_ = nullptr;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavAgent*> agents_;
  NavMeshPtr mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<NavCrowd> crowd_;
  bool dirty_ = false;
  const Scene* preparedFor_ = nullptr;
  std::future<Built> preparing_;
  std::unique_ptr<NavMeshBuild> building_;  // the page's build, a few tiles a frame
};
