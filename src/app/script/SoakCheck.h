#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/scene/Ref.h"

class FrameTimeStats;
class Runtime;
class Scene;
class SceneObject;

// Watches a long run (--soak). Every checkEvery game seconds it looks over what moves in the
// scene: a position, velocity or life that is not finite fails the run at once, and so does
// an object that fell below the world and is still there fallGrace seconds later (neither
// put back nor removed), or a count of live objects of one kind over its bound. A pooled
// kind is bounded by its pool's size; every other kind by its peak during the warm-up, with
// a margin. At the end resident memory may be at most memoryGrowth above its figure after
// the warm-up. finish prints the figures.
class SoakCheck {
 public:
  double checkEvery = 5.0;     // game seconds between two looks
  double warmUp = 120.0;       // game seconds before counts and memory are steady
  float floorY = -20.0f;       // m: below this an object has left the world
  double fallGrace = 10.0;     // s below it before the object must have been returned or removed
  double memoryGrowth = 0.05;  // share resident memory may grow after the warm-up
  double countMargin = 0.25;   // share a kind may go over its warm-up peak (at least 10 more)
  double liveMargin = 0.05;    // the same for all live objects of the scene

  explicit SoakCheck(double runSeconds);

  void start();
  // Looks over the scene when a check is due (game time now).
  void afterFrame(const Runtime& runtime, double now);
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // Checks memory, prints the figures and the failure if any. The exit code's part: 0 or 1.
  int finish(const Runtime& runtime, const FrameTimeStats& frames, double now);

  // Resident memory of this process in MiB (from /proc/self/statm), 0 when unknown.
  static double residentMiB();
  // The kinds counted, as the report names them.
  static const std::vector<std::pair<const char*, const char*>>& kinds();

 private:
  using Counts = std::map<std::string, long>;
  void check(const Scene& scene, double now);
  bool checkFinite(const Scene& scene, double now);
  void checkFallen(const Scene& scene, double now);
  void checkCounts(const Scene& scene, double now);
  void fail(double now, const std::string& why);
  static Counts countsNow(const Scene& scene);
  static std::string countsText(const Counts& c);

  struct Fallen {
    Ref<SceneObject> object;
    double since;
  };
  double nextCheck_ = 0.0;
  double runSeconds_;
  bool warm_ = false;
  const Scene* scene_ = nullptr;
  std::vector<Fallen> fallen_;
  long fell_ = 0, recovered_ = 0, checks_ = 0;
  Counts warmPeak_, peak_, atWarm_;
  double rssStart_ = 0, rssWarm_ = 0, rssPeak_ = 0;
  std::string failure_;
};
