#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "content/city/CityGeneratorSteps.h"

namespace {

// Walk points are found again by where they stand, to the tenth of a metre.
using PlaceKey = std::pair<long, long>;
PlaceKey keyOf(const Vec3& p) { return {std::lround(p.x * 10), std::lround(p.z * 10)}; }

struct WalkBuilder {
  CityPlan& plan;
  std::vector<Vec3> joints;  // places where a ring must have a point: crossing ends (two per crossing, first), branches
  std::map<PlaceKey, int> byPlace;

  float sidewalkLine() const { return plan.halfRoad() + plan.params.sidewalkWidth * 0.5f; }
  float curbY() const { return plan.params.curbHeight; }

  void planCrossings() {
    const float across = plan.halfCorridor() + 1.5f;
    for (Junction& j : plan.junctions)
      for (int leg = 0; leg < 4; ++leg) {
        if (!j.legs[leg]) continue;
        Vec3 out = headingVector(static_cast<Heading>(leg));
        Vec3 side = rightOf(out);
        Vec3 mid = j.position + out * across;
        Crossing c;
        c.a = mid - side * plan.halfRoad();
        c.b = mid + side * plan.halfRoad();
        Vec3 ends[2] = {mid - side * sidewalkLine(), mid + side * sidewalkLine()};
        for (Vec3& e : ends) {
          e.y = curbY();
          joints.push_back(e);
        }
        j.crossing[leg] = static_cast<int>(plan.crossings.size());
        plan.crossings.push_back(c);
      }
  }

  // A closed chain round a rectangle, clockwise from its south-west corner, with a point
  // on every joint that lies on its sides.
  void ring(const GroundRect& r) {
    Vec3 corners[5] = {{r.minX, curbY(), r.minZ}, {r.minX, curbY(), r.maxZ}, {r.maxX, curbY(), r.maxZ}, {r.maxX, curbY(), r.minZ},
                       {r.minX, curbY(), r.minZ}};
    WalkChain chain;
    chain.closed = true;
    int id = static_cast<int>(plan.walkChains.size());
    for (int s = 0; s < 4; ++s) {
      for (const Vec3& p : sidePoints(corners[s], corners[s + 1])) chain.points.push_back(addPoint(p, id));
    }
    linkChain(chain);
    plan.walkChains.push_back(chain);
  }

  std::vector<Vec3> sidePoints(const Vec3& a, const Vec3& b) const {
    float length = Vec3::distance(a, b);
    Vec3 dir = (b - a) / length;
    std::vector<float> keys{0.0f};
    for (const Vec3& j : joints) {
      Vec3 d = j - a;
      float t = Vec3::dot(d, dir);
      if (t > 0.05f && t < length - 0.05f && (d - dir * t).magnitude() < 0.05f) keys.push_back(t);
    }
    keys.push_back(length);
    std::sort(keys.begin(), keys.end());
    std::vector<Vec3> out;
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
      float gap = keys[k + 1] - keys[k];
      int steps = std::max(1, static_cast<int>(std::ceil(gap / plan.params.walkSpacing)));
      for (int s = 0; s < steps; ++s) out.push_back(a + dir * (keys[k] + gap * s / steps));
    }
    return out;
  }

  int addPoint(const Vec3& p, int chain) {
    WalkPoint w;
    w.position = p;
    w.chain = chain;
    int index = static_cast<int>(plan.walkPoints.size());
    plan.walkPoints.push_back(w);
    byPlace[keyOf(p)] = index;
    return index;
  }

  // way1 runs along the chain's order, way2 back; open ends point both ways at their neighbour.
  void linkChain(const WalkChain& c) {
    const auto& pts = c.points;
    const int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
      WalkPoint& w = plan.walkPoints[pts[i]];
      if (c.closed) {
        w.way1 = pts[(i + 1) % n];
        w.way2 = pts[(i + n - 1) % n];
      } else {
        w.way1 = i + 1 < n ? pts[i + 1] : pts[i - 1];
        w.way2 = i > 0 ? pts[i - 1] : pts[i + 1];
      }
    }
  }

  // An open path of points from a to b.
  WalkChain path(const Vec3& a, const Vec3& b) {
    WalkChain chain;
    int id = static_cast<int>(plan.walkChains.size());
    int steps = std::max(2, static_cast<int>(std::ceil(Vec3::distance(a, b) / plan.params.walkSpacing)));
    for (int s = 0; s <= steps; ++s) chain.points.push_back(addPoint(Vec3::lerpUnclamped(a, b, static_cast<float>(s) / steps), id));
    linkChain(chain);
    plan.walkChains.push_back(chain);
    return chain;
  }

  void branch(int from, const Vec3& to) {
    auto it = byPlace.find(keyOf(to));
    if (it == byPlace.end()) return;
    plan.walkPoints[from].way3 = it->second;
    plan.walkPoints[it->second].way3 = from;
  }

  float ringSouth(int row) const { return plan.streetZ[row] + sidewalkLine(); }
  float ringNorth(int row) const { return plan.streetZ[row + 1] - sidewalkLine(); }

  void plazaJoints() {
    for (const CityBlock& b : plan.blocks)
      if (b.plaza) {
        joints.push_back({b.lot.centerX(), curbY(), ringNorth(b.row)});
        joints.push_back({b.lot.centerX(), curbY(), ringSouth(b.row)});
      }
    for (const GroundRect& p : plan.piers) joints.push_back({p.centerX(), curbY(), plan.streetZ.front() - sidewalkLine()});
  }

  // Every plaza gets a path across it, joined to the sidewalk on both sides one point in
  // from its ends, so walkers turn back at the ends and leave at the joints.
  void plazaPaths() {
    for (const CityBlock& b : plan.blocks) {
      if (!b.plaza) continue;
      float x = b.lot.centerX();
      WalkChain c = path({x, curbY(), b.lot.maxZ - 2}, {x, curbY(), b.lot.minZ + 2});
      branch(c.points[1], {x, curbY(), ringNorth(b.row)});
      branch(c.points[c.points.size() - 2], {x, curbY(), ringSouth(b.row)});
    }
  }

  void pierPaths() {
    for (const GroundRect& p : plan.piers) {
      float x = p.centerX();
      WalkChain c = path({x, curbY(), plan.water.maxZ + 2}, {x, curbY(), p.minZ + 2});
      branch(c.points[1], {x, curbY(), plan.streetZ.front() - sidewalkLine()});
    }
  }

  // Both ends of every crosswalk branch to each other.
  void crossingLinks() {
    for (std::size_t i = 0; i < plan.crossings.size(); ++i) {
      auto a = byPlace.find(keyOf(joints[2 * i]));
      auto b = byPlace.find(keyOf(joints[2 * i + 1]));
      if (a == byPlace.end() || b == byPlace.end()) continue;
      Crossing& c = plan.crossings[i];
      c.from = a->second;
      c.to = b->second;
      plan.walkPoints[c.from].way3 = c.to;
      plan.walkPoints[c.to].way3 = c.from;
    }
  }
};

}  // namespace

void buildWalkNetwork(CityPlan& plan) {
  WalkBuilder w{plan, {}, {}};
  const float line = w.sidewalkLine();
  w.planCrossings();
  w.plazaJoints();
  for (const CityBlock& b : plan.blocks)
    w.ring({plan.streetX[b.column] + line, plan.streetZ[b.row] + line, plan.streetX[b.column + 1] - line, plan.streetZ[b.row + 1] - line});
  w.ring({plan.streetX.front() - line, plan.streetZ.front() - line, plan.streetX.back() + line, plan.streetZ.back() + line});
  w.crossingLinks();
  w.plazaPaths();
  w.pierPaths();
}
