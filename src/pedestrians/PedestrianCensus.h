#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class IA;
class WAY_NPC;

// Who is about: the active full pedestrians, kept from their activation events rather
// than by searching the scene. As a component (one per city) it also watches whether
// walkers get stuck or stray off the walks, publishes the "pedestrians.*" report fields
// and carries the pedestrians' debug commands.
class PedestrianCensus : public Component {
 public:
  float surfaceHalfWidth = 1.5f;  // m from a walk link to the edge of its sidewalk or crossing
  float offWalkMargin = 2.0f;     // m beyond that edge that count as off the walks
  float stuckWindow = 20.0f;      // s over which a walker must have moved
  float stuckDistance = 0.5f;     // m it must have moved in that time

  static void enlist(IA& ia);
  static void dismiss(IA& ia);
  static const std::vector<Ref<IA>>& live() { return live_; }

  // The walk points, gathered once at start.
  const std::vector<Ref<WAY_NPC>>& walkPoints() const { return points_; }
  WAY_NPC* nearestWalkPoint(const Vec3& at) const;
  // Metres from the point to the nearest walk link (sidewalk chain or crossing).
  float distanceToWalks(const Vec3& at) const;

  int stuckCount() const;
  int offWalkCount() const;

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  static constexpr int Samples = 21;  // one a second: the window and now
  struct Track {
    Ref<IA> who;
    std::array<Vec3, Samples> at{};
    int count = 0;
    int next = 0;
  };

  static bool walker(const IA& ia);
  void sample();
  Track& trackOf(IA& ia);
  void gatherWalks();
  void registerProbes();
  bool nearest(nlohmann::json& into) const;  // in place; false: nobody
  std::string spawn(const nlohmann::json& args);
  std::string damageNearest(const nlohmann::json& args);
  std::string seatInNearestCar(const nlohmann::json& args);
  std::string seedCrowd(const nlohmann::json& args);
  IA* nearestTo(const Vec3& at) const;

  static inline std::vector<Ref<IA>> live_;
  static inline PedestrianCensus* probeOwner_ = nullptr;
  std::vector<Track> tracks_;
  std::vector<Ref<WAY_NPC>> points_;
  std::vector<std::array<Vec3, 2>> links_;
  float sinceSample_ = 0.0f;
};
