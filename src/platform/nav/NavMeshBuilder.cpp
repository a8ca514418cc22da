/*
 * Turns gathered triangles and obstacle volumes into a tiled Detour navmesh. The ground rectangle
 * is split into a grid, the input is filed under the tiles it can affect, and each tile goes
 * through the Recast steps on its own, from heightfield to polygons, before its data joins the
 * mesh. The one-shot build spreads tiles over threads and adds the results once they have
 * finished; the incremental build makes and adds one tile after another on the calling thread. A
 * tile that fails is counted and left out, so a usable mesh can come back together with an error
 * text.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// The overloads pair each Recast type with its own free function, so an early return from any
// build step releases what was allocated so far.
struct RcDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

// The tiles' common Recast settings, in cells.
rcConfig baseConfig(const NavBuildSettings& s) {
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // able than the real one. With the defaults that gives 18 cells of height, 4 of climb and 1 of
  // radius.
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
  c.maxSimplificationError = 1.3f;
  c.minRegionArea = 8 * 8;
  c.mergeRegionArea = 20 * 20;
  c.maxVertsPerPoly = 6;
  c.tileSize = s.tileSize;
  // Each tile is voxelised with a rim of its surroundings, so erosion and regions near its edge
  // see what lies beyond. A radius of 1 gives a border of 4 cells and a field of 128 + 8 = 136
  // cells a side.
  c.borderSize = c.walkableRadius + 3;
  c.width = c.height = c.tileSize + c.borderSize * 2;
  c.detailSampleDist = c.cs * 6.0f;
  c.detailSampleMaxError = c.ch;
  return c;
}

// Tiles are numbered row by row: tile i sits at column i % columns, row i / columns. tileWorld is
// a tile's side in world units, without the border.
struct TileGrid {
  float origin[3];
  float tileWorld;
  int columns, rows;
};

// A tile's data for dtNavMesh::addTile, or null when the tile holds nothing walkable.
struct TileData {
  // Allocated by Detour and owned by whoever holds the struct until addTile hands it to the mesh.
  // Null with failed unset means an empty tile, which is no error.
  unsigned char* data = nullptr;
  int size = 0;
  bool failed = false;
};

// Keeps references to the input, config and grid, which must outlive it. The scratch lists and
// context are reused from tile to tile, so each thread needs a builder of its own.
class TileBuilder {
 public:
  TileBuilder(const NavInput& in, const rcConfig& base, const TileGrid& grid) : in_(in), base_(base), grid_(grid) {}

  TileData build(int tx, int ty, const std::vector<int>& tris, const std::vector<int>& volumes) {
    rcConfig cfg = tileConfig(tx, ty);
    RcPtr<rcCompactHeightfield> chf = compactField(cfg, tris, volumes);
    if (!chf) return {nullptr, 0, true};
    if (chf->spanCount == 0) return {};
    RcPtr<rcPolyMesh> pmesh;
    RcPtr<rcPolyMeshDetail> dmesh;
    if (!polygonise(cfg, *chf, pmesh, dmesh)) return {nullptr, 0, true};
    // Has to come before dmesh is dereferenced: without contours polygonise succeeds but leaves
    // dmesh null.
    if (pmesh->npolys == 0) return {};
    return tileData(cfg, tx, ty, *pmesh, *dmesh);
  }

 private:
  // Grows the tile's square by the border on each side, matching cfg.width. With 38.4 m tiles and
  // a 1.2 m border, column 2 spans 75.6 to 116.4 from the origin, which is 40.8 m or 136 cells.
  // The height range is the whole input's, so all tiles count their height cells from the same
  // base.
  rcConfig tileConfig(int tx, int ty) const {
    rcConfig cfg = base_;
    const float border = cfg.borderSize * cfg.cs;
    cfg.bmin[0] = grid_.origin[0] + tx * grid_.tileWorld - border;
    cfg.bmin[1] = in_.bmin[1];
    cfg.bmin[2] = grid_.origin[2] + ty * grid_.tileWorld - border;
    cfg.bmax[0] = grid_.origin[0] + (tx + 1) * grid_.tileWorld + border;
    cfg.bmax[1] = in_.bmax[1];
    cfg.bmax[2] = grid_.origin[2] + (ty + 1) * grid_.tileWorld + border;
    return cfg;
  }

  RcPtr<rcCompactHeightfield> compactField(const rcConfig& cfg, const std::vector<int>& tris,
                                           const std::vector<int>& volumes) {
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return nullptr;
    // Only the index triples are copied. The full vertex array is passed along, so the indices
    // stay valid as they are.
    subsetTris_.clear();
    subsetAreas_.clear();
    for (int t : tris) {
      subsetTris_.insert(subsetTris_.end(), {in_.tris[t * 3], in_.tris[t * 3 + 1], in_.tris[t * 3 + 2]});
      subsetAreas_.push_back(in_.areas[t]);
    }
    const int nv = static_cast<int>(in_.verts.size() / 3);
    if (!rcRasterizeTriangles(&ctx_, in_.verts.data(), nv, subsetTris_.data(), subsetAreas_.data(),
                              static_cast<int>(tris.size()), *solid, cfg.walkableClimb))
      return nullptr;
    // The filters change the spans' areas in place, so their order matters: low obstacles within
    // climbing reach become walkable first, then ledges and spans without enough headroom are
    // taken away.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);
    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    markVolumes(cfg, volumes, *chf);
    if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return nullptr;
    return chf;
  }

  // Blocks every floor whose headroom reaches into an obstacle box, before the erosion
  // keeps walkers a radius away from it.
  void markVolumes(const rcConfig& cfg, const std::vector<int>& volumes, rcCompactHeightfield& chf) {
    // Lowers the blocked range by a walker's height. With 1.8 m of headroom, a box from 2.0 to 3.0
    // blocks floors from 0.2 to 3.0, since a walker on a floor at 0.5 would have its head at 2.3.
    const float headroom = cfg.walkableHeight * cfg.ch;
    for (int i : volumes) {
      const NavVolume& v = in_.volumes[i];
      rcMarkConvexPolyArea(&ctx_, v.footprint.data(), static_cast<int>(v.footprint.size() / 3), v.bottom - headroom,
                           v.top, RC_NULL_AREA, chf);
    }
  }

  bool polygonise(const rcConfig& cfg, rcCompactHeightfield& chf, RcPtr<rcPolyMesh>& pmesh,
                  RcPtr<rcPolyMeshDetail>& dmesh) {
    // The region step reads the distance field, so this has to run first.
    if (!rcBuildDistanceField(&ctx_, chf)) return false;
    if (!rcBuildRegions(&ctx_, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx_, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh) return false;
    if (cset->nconts == 0) return true;  // pmesh stays empty
    if (!rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh) return false;
    return rcBuildPolyMeshDetail(&ctx_, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  }

  TileData tileData(const rcConfig& cfg, int tx, int ty, rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh) {
    // Polygons store vertex indices in 16 bits and 0xffff marks an unused slot, so a tile with
    // this many vertices can't be expressed.
    if (pmesh.nverts >= 0xffff) return {nullptr, 0, true};
    // Recast allocates the flags but leaves filling them to the caller.
    for (int i = 0; i < pmesh.npolys; ++i)
      pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh.verts;
    p.vertCount = pmesh.nverts;
    p.polys = pmesh.polys;
    p.polyAreas = pmesh.areas;
    p.polyFlags = pmesh.flags;
    p.polyCount = pmesh.npolys;
    p.nvp = pmesh.nvp;
    p.detailMeshes = dmesh.meshes;
    p.detailVerts = dmesh.verts;
    p.detailVertsCount = dmesh.nverts;
    p.detailTris = dmesh.tris;
    p.detailTriCount = dmesh.ntris;
    // Converts the rounded cell counts back to world units, so Detour gets the sizes the tile was
    // really built with.
    p.walkableHeight = cfg.walkableHeight * cfg.ch;
    p.walkableRadius = cfg.walkableRadius * cfg.cs;
    p.walkableClimb = cfg.walkableClimb * cfg.ch;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, unlike cfg's, so they line up with
    // the tile's place in the grid.
    rcVcopy(p.bmin, pmesh.bmin);
    rcVcopy(p.bmax, pmesh.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    TileData out;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) out.failed = true;
    return out;
  }

  const NavInput& in_;
  const rcConfig& base_;
  const TileGrid& grid_;
  // False turns off Recast's logging and timers.
  rcContext ctx_{false};
  std::vector<int> subsetTris_;
  std::vector<unsigned char> subsetAreas_;
};

using Buckets = std::vector<std::vector<int>>;

// Files item under every tile its ground rectangle (grown by the tile border) touches.
void fileUnderTiles(Buckets& buckets, const TileGrid& g, float minX, float minZ, float maxX, float maxZ, float border,
                    int item) {
  // Clamping keeps the grown rectangle inside the grid. With 38.4 m tiles and a 1.2 m border, an
  // item from 38.0 to 39.0 grows to 36.8 to 40.2 and lands in columns 0 and 1; one starting at the
  // origin reaches -1.2, which clamps from -1 to 0.
  auto cellOf = [&](float v, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / g.tileWorld)), 0, count - 1);
  };
  const int x0 = cellOf(minX - border, g.origin[0], g.columns), x1 = cellOf(maxX + border, g.origin[0], g.columns);
  const int y0 = cellOf(minZ - border, g.origin[2], g.rows), y1 = cellOf(maxZ + border, g.origin[2], g.rows);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(y) * g.columns + x].push_back(item);
}

// Uses each triangle's bounding rectangle on the ground (x and z), so a slanted triangle may be
// filed under a tile it doesn't touch. That costs some work but adds nothing to the tile.
Buckets bucketTriangles(const NavInput& in, const TileGrid& g, float border) {
  Buckets buckets(static_cast<std::size_t>(g.columns) * g.rows);
  for (int t = 0; t < in.triangleCount(); ++t) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &in.verts[in.tris[t * 3 + k] * 3];
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    fileUnderTiles(buckets, g, lo[0], lo[1], hi[0], hi[1], border, t);
  }
  return buckets;
}

Buckets bucketVolumes(const NavInput& in, const TileGrid& g, float border) {
  Buckets buckets(static_cast<std::size_t>(g.columns) * g.rows);
  for (int i = 0; i < static_cast<int>(in.volumes.size()); ++i) {
    const NavVolume& v = in.volumes[i];
    fileUnderTiles(buckets, g, v.minX, v.minZ, v.maxX, v.maxZ, border, i);
  }
  return buckets;
}

int threadCount(const NavBuildSettings& s, int tiles) {
  // hardware_concurrency may return 0, which the clamp below turns into 1. The upper limit is 8
  // threads, or the tile count if that is smaller.
  int n = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, std::max(1, std::min(tiles, 8)));
}

// Workers claim tile numbers from a shared atomic counter and write only to the slot they claimed,
// so the results need no lock and keep the grid's order.
std::vector<TileData> buildTiles(const NavInput& in, const rcConfig& cfg, const TileGrid& grid, int threads) {
  const auto buckets = bucketTriangles(in, grid, cfg.borderSize * cfg.cs);
  const auto volumes = bucketVolumes(in, grid, cfg.borderSize * cfg.cs);
  std::vector<TileData> tiles(buckets.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    TileBuilder builder(in, cfg, grid);
    for (std::size_t i = next++; i < tiles.size(); i = next++) {
      // Volumes only block floors, so a tile without triangles has nothing to build.
      if (buckets[i].empty()) continue;
      tiles[i] = builder.build(static_cast<int>(i % grid.columns), static_cast<int>(i / grid.columns), buckets[i],
                               volumes[i]);
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too.
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  // The workers use this function's locals by reference, so all must finish before it returns.
  for (auto& t : pool) t.join();
  return tiles;
}

// The smallest number of bits that can number count items: 1 needs 0, 5 needs 3, 4096 needs 12.
int bitsFor(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

}  // namespace

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// The grid of tiles over the input and an empty navmesh to hold them; null with the reason
// when there is nothing to build or Detour refuses.
NavMeshPtr setUpMesh(const NavInput& input, const NavBuildSettings& settings, rcConfig& cfg, TileGrid& grid,
                     std::string& error) {
  if (input.empty()) {
    error = "no walkable surfaces in the scene";
    return nullptr;
  }
  cfg = baseConfig(settings);
  grid = TileGrid{{input.bmin[0], input.bmin[1], input.bmin[2]}, 0, 0, 0};
  int gw = 0, gh = 0;
  rcCalcGridSize(input.bmin, input.bmax, cfg.cs, &gw, &gh);
  // Tile and polygon ids share 22 bits of a reference: very large areas get larger tiles.
  while (true) {
    grid.tileWorld = cfg.tileSize * cfg.cs;
    grid.columns = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    grid.rows = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);
    // Doubles the tile side until 4096 tiles are enough or the side reaches 1024 cells. A square
    // of 40000 cells a side takes 313 × 313 tiles at 128, then 157, 79 and finally 40 a side at
    // 1024.
    if (grid.columns * grid.rows <= 4096 || cfg.tileSize >= 1024) break;
    cfg.tileSize *= 2;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
  }
  // Tiles take the bits they need and polygons get the rest: 4096 tiles use 12 bits and leave 10,
  // or 1024 polygons a tile. The cap of 14 keeps at least 8 bits for polygons, and the check below
  // rejects grids it cuts short.
  const int tileBits = std::min(bitsFor(grid.columns * grid.rows), 14);
  if (grid.columns * grid.rows > (1 << tileBits)) {
    error = "the walkable area is too large for one navmesh";
    return nullptr;
  }
  dtNavMeshParams params{};
  rcVcopy(params.orig, input.bmin);
  params.tileWidth = params.tileHeight = grid.tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  NavMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    error = "Detour could not set up the navmesh";
    return nullptr;
  }
  return mesh;
}

// Adds a built tile; false when it failed or Detour refused it.
bool addTile(dtNavMesh& mesh, TileData& t) {
  if (t.failed) return false;
  if (!t.data) return true;
  // With this flag the mesh frees the data itself, but only once it has accepted the tile. After a
  // refusal the data is still ours to free.
  if (dtStatusFailed(mesh.addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(t.data);
    return false;
  }
  return true;
}

std::string failedTiles(int failed) {
  return failed > 0 ? std::to_string(failed) + " navmesh tiles could not be built and are left out" : "";
}

}  // namespace

// A non-null mesh can come with a non-empty error when some tiles failed, so callers should test
// the pointer, not the text. Tiles are added after the workers have joined because the mesh itself
// isn't locked.
NavMeshPtr buildNavMesh(const NavInput& input, const NavBuildSettings& settings, std::string& error) {
  rcConfig cfg{};
  TileGrid grid{};
  NavMeshPtr mesh = setUpMesh(input, settings, cfg, grid, error);
  if (!mesh) return nullptr;
  std::vector<TileData> tiles = buildTiles(input, cfg, grid, threadCount(settings, grid.columns * grid.rows));
  int failed = 0;
  for (TileData& t : tiles)
    if (!addTile(*mesh, t)) ++failed;
  error = failedTiles(failed);
  return mesh;
}

// The builder refers to input, cfg and grid in this same struct, so a State must stay at one
// address while it is in use.
struct NavMeshBuild::State {
  NavInput input;
  rcConfig cfg{};
  TileGrid grid{};
  Buckets triangles, volumes;
  std::unique_ptr<TileBuilder> builder;
  std::size_t next = 0;
  int failed = 0;
};

NavMeshBuild::NavMeshBuild(NavInput input, const NavBuildSettings& settings) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.input = std::move(input);
  // The input has to be in its final place before this, and cfg and grid are settled only after
  // it, so buckets and builder follow. On failure the mesh stays null, which done() takes as
  // finished.
  mesh_ = setUpMesh(s.input, settings, s.cfg, s.grid, error_);
  if (!mesh_) return;
  s.triangles = bucketTriangles(s.input, s.grid, s.cfg.borderSize * s.cfg.cs);
  s.volumes = bucketVolumes(s.input, s.grid, s.cfg.borderSize * s.cfg.cs);
  s.builder = std::make_unique<TileBuilder>(s.input, s.cfg, s.grid);
}

// Defined here, where State is complete, as unique_ptr needs to delete it.
NavMeshBuild::~NavMeshBuild() = default;

bool NavMeshBuild::done() const { return !mesh_ || state_->next >= state_->triangles.size(); }

// Counts tiles passed, including empty ones and failures, so it may move unevenly.
float NavMeshBuild::progress() const {
  return done() ? 1.0f : static_cast<float>(state_->next) / static_cast<float>(state_->triangles.size());
}

// The clock is read only after a tile has been built, so a call can overrun by about one tile:
// with a budget of 5 ms and tiles of 3 ms it builds two and takes 6 ms. Empty tiles are skipped
// without ending the call.
bool NavMeshBuild::advance(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  State& s = *state_;
  while (!done()) {
    // Moves on before building, so a failed tile is not tried again.
    const std::size_t i = s.next++;
    if (s.triangles[i].empty()) continue;
    TileData tile = s.builder->build(static_cast<int>(i % s.grid.columns), static_cast<int>(i / s.grid.columns),
                                     s.triangles[i], s.volumes[i]);
    if (!addTile(*mesh_, tile)) ++s.failed;
    if (std::chrono::steady_clock::now() >= until) break;
  }
  // Without a mesh, error_ keeps the reason from the setup.
  if (done() && mesh_) error_ = failedTiles(s.failed);
  return done();
}

// The huge budget makes advance run to the last tile. The mesh moves to the caller, so afterwards
// done() is true and a second call returns null.
NavMeshPtr NavMeshBuild::take(std::string& error) {
  advance(1e9);
  error = error_;
  return std::move(mesh_);
}
