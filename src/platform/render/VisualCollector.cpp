/*
 * Keeps the scene's mesh visuals filed so a pass can skip whole cells of them, and turns those it
 * shows into draw items. add() and visualLive() only queue a visual; prepare() files it, static
 * ones in grid cells with their placement worked out once, the others in a list that is placed
 * anew by each pass. So prepare() must run before collect() and collectCasters(), which also take
 * the eye for the level of detail from it. The grid, the moving list and the queue all name a
 * record by its index in records_.
 */
#include "platform/render/VisualCollector.h"

#include <algorithm>
#include <cmath>

#include "core/render/Camera.h"
#include "core/render/DetailGroup.h"
#include "core/scene/SceneObject.h"
#include "platform/render/GlAssets.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/ViewPass.h"

namespace {
// At 0.05 m a texel, a caster needs a bounding radius of at least 0.1 m.
constexpr float kSmallestCaster = 2.0f;  // texels of the shadow map, bounding radius
}  // namespace

// Reuses a freed record before growing the vector. Records never shift, so indices held elsewhere
// stay good.
void VisualCollector::add(MeshVisual& v) {
  int index;
  if (!freeRecords_.empty()) {
    index = freeRecords_.back();
    freeRecords_.pop_back();
  } else {
    index = static_cast<int>(records_.size());
    records_.emplace_back();
  }
  records_[static_cast<std::size_t>(index)] = {};
  records_[static_cast<std::size_t>(index)].visual = &v;
  indexOf_[&v] = index;
  // Comes after indexOf_ is set, because visualLive() finds the record there.
  if (v.isActiveAndEnabled()) visualLive(v, true);
}

void VisualCollector::remove(MeshVisual& v) {
  auto it = indexOf_.find(&v);
  if (it == indexOf_.end()) return;
  Record& r = records_[static_cast<std::size_t>(it->second)];
  // Must run while the record still has its cell and slot; once blanked, its index would stay
  // behind in the grid or moving_.
  if (r.filed) unfile(r);
  r = {};
  freeRecords_.push_back(it->second);
  indexOf_.erase(it);
}

void VisualCollector::addGroup(DetailGroup& g) {
  groups_.push_back(&g);
  newGroups_.push_back(&g);  // its levels are filled in after it is added
}

void VisualCollector::removeGroup(DetailGroup& g) {
  std::erase(groups_, &g);
  std::erase(newGroups_, &g);
  // shownTo() follows this pointer, so it must not outlive the group. The visuals stay and show
  // without regard to level.
  for (Record& r : records_)
    if (r.group == &g) r.group = nullptr, r.level = -1;
}

void VisualCollector::clear() {
  records_.clear();
  freeRecords_.clear();
  indexOf_.clear();
  waiting_.clear();
  moving_.clear();
  grid_.clear();
  groups_.clear();
  newGroups_.clear();
}

// The pointer is into records_ and holds only until add() grows the vector.
VisualCollector::Record* VisualCollector::recordOf(const MeshVisual& v) {
  auto it = indexOf_.find(&v);
  return it == indexOf_.end() ? nullptr : &records_[static_cast<std::size_t>(it->second)];
}

// Switching on waits for the next prepare(), while switching off unfiles at once.
void VisualCollector::visualLive(MeshVisual& v, bool live) {
  auto it = indexOf_.find(&v);
  if (it == indexOf_.end()) return;
  Record& r = records_[static_cast<std::size_t>(it->second)];
  if (live && !r.wanted) {
    r.wanted = true;
    waiting_.push_back(it->second);
  } else if (!live && r.wanted) {
    r.wanted = false;
    if (r.filed) unfile(r);
  }
}

// Each later pass measures detail from this eye rather than its own camera, so a view and the
// shadow map take the same level of a group.
void VisualCollector::prepare(const Vec3& eye) {
  eye_ = eye;
  assignDetail();
  for (int index : waiting_) {
    const Record& r = records_[static_cast<std::size_t>(index)];
    // The queue may hold stale or repeated indices: a visual removed or switched off since, one
    // switched on twice, or a record reused by another visual. These tests pass over the stale
    // ones and file the rest just once.
    if (r.visual && r.wanted && !r.filed) file(index);
  }
  waiting_.clear();
}

// Needs a mesh, which callers check first. The bounding sphere sits at the centre of the mesh's
// box, and its radius is half the scaled diagonal: a 2 x 2 x 4 box at scale 2 has half sizes 2, 2,
// 4 and a radius of about 4.9.
VisualCollector::Placed VisualCollector::place(const MeshVisual& v) {
  const SceneObject& o = v.object();
  const Mesh& mesh = *v.mesh;
  Vec3 scale = o.lossyScale();
  Mat4 model = Mat4::trs(o.position(), o.rotation(), scale);
  Vec3 centre = model.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
  Vec3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
  float radius = Vec3::scale(half, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}).magnitude();
  return {model, centre, radius};
}

void VisualCollector::file(int index) {
  Record& r = records_[static_cast<std::size_t>(index)];
  const MeshVisual& v = *r.visual;
  r.filed = true;
  // The placement kept here is used until the visual is unfiled, so a static visual that moves
  // meanwhile is still drawn and culled where it was.
  if (v.isStatic && v.mesh && !v.skyLayer) {
    r.placed = place(v);
    r.cell = grid_.insert(index, r.placed.centre, r.placed.radius, r.slot);
  } else {
    // A cell of -1 marks a visual in moving_, with slot as its position there. Sky visuals and
    // those without a mesh come here too, even when static.
    r.cell = -1;
    r.slot = static_cast<int>(moving_.size());
    moving_.push_back(index);
  }
}

// Fills the hole with the last entry instead of shifting the list: with moving_ at {4, 7, 9},
// unfiling record 4 leaves {9, 7} and record 9 takes slot 0. When the entry is itself the last,
// nothing moves.
void VisualCollector::unfile(Record& r) {
  r.filed = false;
  int moved = -1;
  if (r.cell >= 0) {
    moved = grid_.erase(r.cell, r.slot);
  } else {
    const int last = moving_.back();
    moving_[static_cast<std::size_t>(r.slot)] = last;
    moving_.pop_back();
    if (static_cast<std::size_t>(r.slot) < moving_.size()) moved = last;
  }
  // The record that filled the hole must learn its new slot, or unfiling it later would take out
  // the wrong entry.
  if (moved >= 0) records_[static_cast<std::size_t>(moved)].slot = r.slot;
}

// Each visual of a detail group learns its level once, so the level is chosen only for
// the visuals a pass visits.
void VisualCollector::assignDetail() {
  // A visual must be added before the prepare() that handles its group: one without a record is
  // passed over, and the group is not looked at again.
  for (DetailGroup* g : newGroups_)
    for (std::size_t i = 0; i < g->levels.size(); ++i)
      for (auto& v : g->levels[i].visuals)
        if (Record* r = v ? recordOf(*v) : nullptr) r->group = g, r->level = static_cast<int>(i);
  newGroups_.clear();
}

bool VisualCollector::shownTo(const Record& r, const Camera& cam) const {
  const MeshVisual& v = *r.visual;
  if (!v.mesh || v.materials.empty() || !v.isActiveAndEnabled()) return false;
  // Layer 3 tests mask bit 8. The & 31 keeps the shift below 32, beyond which it would be
  // undefined.
  if (!(cam.cullingMask & (1u << (static_cast<unsigned>(v.layer) & 31u)))) return false;
  if (v.skyLayer && !cam.drawsSky) return false;
  // Without a group, or with its group switched off, a visual shows at any distance.
  if (!r.group || !r.group->isActiveAndEnabled()) return true;
  return r.group->levelFor(Vec3::distance(r.group->object().position(), eye_)) == r.level;
}

// The moving visuals, then those of every cell the pass `reaches`.
template <class Reaches, class Visit>
void VisualCollector::visitCells(Reaches&& reaches, Visit&& visit) {
  // Moving visuals skip the cell test and are culled one by one in the visitor. A visitor must not
  // file or unfile, as that would change the lists being walked.
  for (int index : moving_) visit(records_[static_cast<std::size_t>(index)]);
  for (const StaticGrid::Cell& cell : grid_.cells())
    if (!cell.items.empty() && reaches(cell))
      for (int index : cell.items) visit(records_[static_cast<std::size_t>(index)]);
}

// Replaces the contents of items and returns how many visuals were visited, not how many are
// drawn.
int VisualCollector::collect(const ViewPass& pass, GlAssets& assets, std::vector<DrawItem>& items) {
  items.clear();
  int visited = 0;
  const Camera& cam = *pass.camera;
  auto reaches = [&](const StaticGrid::Cell& cell) {
    const Vec3 c = cell.centre();
    const float radius = cell.radius(), distance = Vec3::distance(c, pass.position);
    // Measured to the near side of the cell's sphere, so a cell that straddles the reach is still
    // visited.
    if (distance - radius > pass.reach || pass.frustum.excludes(c, radius)) return false;
    return radius * pass.pixelsPerMetre >= cam.minPixelRadius * std::max(distance, 1e-3f);
  };
  visitCells(reaches, [&](const Record& r) {
    ++visited;
    if (shownTo(r, cam)) collectOne(r, pass, assets, items);
  });
  return visited;
}

void VisualCollector::collectOne(const Record& r, const ViewPass& pass, GlAssets& assets, std::vector<DrawItem>& items) const {
  const MeshVisual& v = *r.visual;
  if (v.skyLayer) {
    // The sky follows the camera and skips the culling below. A sphere mesh of radius 0.5 ends up
    // at 0.9 of the far clip, just inside it.
    float size = 1.8f * std::max(pass.camera->farClip, pass.camera->nearClip + 0.01f);
    addSubMeshes(v, Mat4::trs(pass.position, v.object().rotation(), {size, size, size}), 1e9f, pass.position, 1e9f, assets, items);
    return;
  }
  const Placed p = r.cell >= 0 ? r.placed : place(v);
  float distance = Vec3::distance(p.centre, pass.position);
  if (distance - p.radius > pass.reach) return;
  // Compares radius * pixelsPerMetre / distance with the smallest radius allowed, multiplied out
  // so a distance of 0 needs no division. With 935 pixels per metre and a minimum of 2, a 0.5 m
  // radius passes at 100 m (467 against 200) and fails at 300 m (467 against 600).
  if (p.radius * pass.pixelsPerMetre < pass.camera->minPixelRadius * std::max(distance, 1e-3f)) return;
  if (pass.frustum.excludes(p.centre, p.radius)) return;
  addSubMeshes(v, p.model, distance, p.centre, p.radius, assets, items);
}

void VisualCollector::addSubMeshes(const MeshVisual& v, const Mat4& model, float distance, const Vec3& centre, float radius, GlAssets& assets,
                                   std::vector<DrawItem>& items) {
  const Mesh& mesh = *v.mesh;
  GlAssets::GlMesh& glMesh = assets.mesh(v.mesh);
  // Limits merging to this visual's own items, since an earlier one may have another mesh or
  // matrix.
  const std::size_t before = items.size();
  int subs = mesh.subMeshCount();
  for (int i = 0; i < subs; ++i) {
    // Submeshes past the end of the material list take its last entry: with 2 materials, submesh 3
    // gets material 1. An empty list would index out of range, but shownTo() has already turned it
    // away.
    const MaterialRef& m = v.materials[static_cast<std::size_t>(std::min(i, static_cast<int>(v.materials.size()) - 1))];
    SubMesh range = mesh.subMesh(i);
    if (!m || range.indexCount == 0) continue;
    // A blended surface with no alpha (the stars by day) adds nothing to the picture.
    if (m->blend != BlendMode::Opaque && m->color.a <= 0) continue;
    // Following submeshes in one material (a far car's lamps by day) draw as one.
    if (items.size() > before && items.back().material == m.get()) {
      SubMesh& last = items.back().range;
      // Only an unbroken index run can grow: 0 to 299 followed by 300 to 359 becomes one draw of
      // 360, while a gap starts a new item.
      if (last.firstIndex + last.indexCount == range.firstIndex) {
        last.indexCount += range.indexCount;
        continue;
      }
    }
    items.push_back({&glMesh, range, m.get(), model, distance, 0, centre, radius});
  }
}

int VisualCollector::collectCasters(const Camera& cam, const ShadowMap& shadow, GlAssets& assets, std::vector<DrawItem>& casters) {
  casters.clear();
  int visited = 0;
  auto reaches = [&](const StaticGrid::Cell& cell) { return shadow.reaches(cell.centre(), cell.radius()); };
  visitCells(reaches, [&](const Record& r) {
    ++visited;
    // The camera decides by layer and detail only. Its frustum and reach are not asked, because
    // something outside the view can still throw a shadow into it.
    if (!r.visual->skyLayer && r.visual->castShadows && shownTo(r, cam)) collectCaster(r, shadow, assets, casters);
  });
  return visited;
}

void VisualCollector::collectCaster(const Record& r, const ShadowMap& shadow, GlAssets& assets, std::vector<DrawItem>& casters) const {
  const MeshVisual& v = *r.visual;
  const Placed p = r.cell >= 0 ? r.placed : place(v);
  if (!shadow.reaches(p.centre, p.radius)) return;
  // Smaller than a few texels of the map, its shadow would be a speck that crawls.
  if (p.radius < kSmallestCaster * shadow.metresPerTexel()) return;
  const Mesh& mesh = *v.mesh;
  GlAssets::GlMesh& glMesh = assets.mesh(v.mesh);
  // Depth needs no material: submeshes that follow on in the index list draw as one.
  const std::size_t before = casters.size();
  int subs = mesh.subMeshCount();
  for (int i = 0; i < subs; ++i) {
    const MaterialRef& m = v.materials[static_cast<std::size_t>(std::min(i, static_cast<int>(v.materials.size()) - 1))];
    SubMesh range = mesh.subMesh(i);
    // A blended or unlit submesh casts nothing, and the gap it leaves in the indices keeps its
    // neighbours as separate draws.
    if (!m || range.indexCount == 0 || m->blend != BlendMode::Opaque || m->shader != MaterialShader::Lit) continue;
    if (casters.size() > before) {
      SubMesh& last = casters.back().range;
      if (last.firstIndex + last.indexCount == range.firstIndex) {
        last.indexCount += range.indexCount;
        continue;
      }
    }
    // A merged caster carries the material of its first submesh, even where the later ones differ.
    casters.push_back({&glMesh, range, m.get(), p.model, 0});
  }
}
