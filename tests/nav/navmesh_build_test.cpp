/*
 * Builds one small scene twice, in a single call and tile by tile, and checks that both give the
 * same number of polygons and the same error text. A second test covers input with nothing to walk
 * on, which is finished before any step is taken.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <Recast.h>

#include <string>

#include "platform/nav/NavMeshBuilder.h"

namespace {

// A flat square of `size` metres (two walkable triangles) with a box-shaped hole
// (its volume) in the middle: several tiles, some with and some without polygons.
NavInput square(float size) {
  NavInput in;
  const float h = size / 2;
  in.verts = {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h};
  // This corner order makes both triangle normals point up.
  in.tris = {0, 2, 1, 0, 3, 2};
  in.areas = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  NavVolume box;
  box.footprint = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
  // The volume reaches from below the floor at y = 0 to above it, so the floor inside the
  // footprint is cut out.
  box.bottom = -1, box.top = 4;
  box.minX = box.minZ = -5, box.maxX = box.maxZ = 5;
  in.volumes.push_back(box);
  in.bmin[0] = in.bmin[2] = -h, in.bmin[1] = -1;
  in.bmax[0] = in.bmax[2] = h, in.bmax[1] = 4;
  return in;
}

int polygons(const dtNavMesh& mesh) {
  int n = 0;
  // The limit counts tile slots, not tiles; a slot without a header is empty and adds nothing.
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

TEST(NavMeshBuild, StepByStepGivesTheMeshTheWholeBuildGives) {
  const NavInput in = square(100);
  std::string wholeError, stepError;
  NavMeshPtr whole = buildNavMesh(in, NavBuildSettings{}, wholeError);
  ASSERT_TRUE(whole);
  NavMeshBuild build(in, NavBuildSettings{});
  int calls = 0;
  float lastProgress = 0;
  while (!build.advance(0.0)) {  // one tile a call
    // A step may leave the progress where it was but must not take it back.
    EXPECT_GE(build.progress(), lastProgress);
    lastProgress = build.progress();
    ++calls;
  }
  EXPECT_GT(calls, 3) << "the square spans several tiles";
  EXPECT_EQ(build.progress(), 1.0f);
  NavMeshPtr stepped = build.take(stepError);
  ASSERT_TRUE(stepped);
  EXPECT_EQ(stepError, wholeError);
  EXPECT_EQ(polygons(*stepped), polygons(*whole));
  EXPECT_GT(polygons(*stepped), 0);
}

TEST(NavMeshBuild, NothingToBuildIsDoneAtOnceWithTheReason) {
  NavMeshBuild build(NavInput{}, NavBuildSettings{});
  EXPECT_TRUE(build.done());
  std::string error;
  // take() returns null here and puts the reason in the string.
  EXPECT_FALSE(build.take(error));
  EXPECT_EQ(error, "no walkable surfaces in the scene");
}

}  // namespace
