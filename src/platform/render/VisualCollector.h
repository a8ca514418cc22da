#pragma once
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"
#include "core/render/MeshVisual.h"
#include "platform/render/DrawItem.h"
#include "platform/render/StaticGrid.h"

class Camera;
class DetailGroup;
class GlAssets;
class ShadowMap;
struct ViewPass;

// The scene's live mesh visuals, and per pass the submeshes a view or the shadow map
// shows: culled by layer, level of detail, draw distance, size on the picture and frustum.
// Static visuals are filed in a grid once and visited only in the cells a pass reaches;
// moving ones are visited while live; pooled and inactive ones are not visited at all.
class VisualCollector : public MeshVisual::Watcher {
 public:
  void add(MeshVisual& v);
  void remove(MeshVisual& v);
  void addGroup(DetailGroup& g);
  void removeGroup(DetailGroup& g);
  void clear();
  void visualLive(MeshVisual& v, bool live) override;

  // Files the visuals that came live since the last frame and notes the main camera,
  // from which every pass takes its level of detail.
  void prepare(const Vec3& eye);
  // Returns how many visuals it looked at.
  int collect(const ViewPass& pass, GlAssets& assets, std::vector<DrawItem>& items);
  // Opaque lit surfaces the camera could show whose bounds reach into the shadow map.
  int collectCasters(const Camera& cam, const ShadowMap& shadow, GlAssets& assets, std::vector<DrawItem>& casters);

 private:
  struct Placed {
    Mat4 model;
    Vec3 centre;
    float radius;
  };
  struct Record {
    MeshVisual* visual = nullptr;  // null: a free record
    const DetailGroup* group = nullptr;
    int level = -1;  // of `group`, the level it belongs to
    bool wanted = false;  // live, filed or waiting to be
    bool filed = false;
    int cell = -1;  // -1: among the moving ones
    int slot = -1;
    Placed placed{};  // a static visual's, from when it was filed
  };
  static Placed place(const MeshVisual& v);
  Record* recordOf(const MeshVisual& v);
  void file(int index);
  void unfile(Record& r);
  void assignDetail();
  bool shownTo(const Record& r, const Camera& cam) const;
  template <class Reaches, class Visit>
  void visitCells(Reaches&& reaches, Visit&& visit);
  void collectOne(const Record& r, const ViewPass& pass, GlAssets& assets, std::vector<DrawItem>& items) const;
  void collectCaster(const Record& r, const ShadowMap& shadow, GlAssets& assets, std::vector<DrawItem>& casters) const;
  static void addSubMeshes(const MeshVisual& v, const Mat4& model, float distance, const Vec3& centre, float radius, GlAssets& assets,
                           std::vector<DrawItem>& items);

  std::vector<Record> records_;
  std::vector<int> freeRecords_;
  std::unordered_map<const MeshVisual*, int> indexOf_;
  std::vector<int> waiting_;  // came live, filed at the next prepare()
  std::vector<int> moving_;   // filed and not static
  StaticGrid grid_;
  std::vector<DetailGroup*> groups_, newGroups_;
  Vec3 eye_;
};
