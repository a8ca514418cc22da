/*
 * Builds the JSON report of a run from values that other parts of the program publish as named
 * probes. Constructing the report registers the run's own figures and destroying it removes them;
 * those probes keep a pointer to the Runtime, which must therefore live as long as the report.
 * snapshot() reads the probes into one nested object, full() adds the frame times and the script's
 * error to it, and both writers start from full(). Samples are snapshots handed to the log during
 * the run, and write() copies them back out at the end.
 */
#include "app/script/RunReport.h"

#include <set>

#include "app/script/WorldHash.h"
#include "content/scenes/CityScene.h"
#include "core/AtomicFile.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

using nlohmann::json;

namespace {

// The destructor removes probes by these names, so a name added in the constructor belongs here
// too; one left out could leave a probe pointing at the runtime after the report is gone.
const char* const runFields[] = {"time", "frames", "physicsSteps", "seed", "cityseed", "scene", "world.hash"};

// Each part before a dot opens a nested object and the last part takes the value: "mission.time"
// becomes {"mission": {"time": ...}}. A name without a dot skips the loop and is set on root
// itself.
void putAt(json& root, const std::string& field, json value) {
  json* at = &root;
  std::size_t start = 0;
  for (std::size_t dot = field.find('.'); dot != std::string::npos; dot = field.find('.', start)) {
    // Indexing creates a missing member as null, which the next line turns into an object.
    json& next = (*at)[field.substr(start, dot - start)];
    if (!next.is_object()) next = json::object();  // a nested field wins over a plain one
    at = &next;
    start = dot + 1;
  }
  (*at)[field.substr(start)] = std::move(value);
}

}  // namespace

RunReport::RunReport(const Runtime& runtime, unsigned long long seed) {
  const Runtime* rt = &runtime;
  ReportProbes::add("time", [] { return json(Time::time()); });
  ReportProbes::add("frames", [rt] { return json(rt->frames()); });
  ReportProbes::add("physicsSteps", [rt] { return json(rt->physicsSteps()); });
  ReportProbes::add("seed", [seed] { return json(seed); });
  ReportProbes::add("cityseed", [] { return json(currentCitySeed()); });
  // Null while no scene is loaded.
  ReportProbes::add("scene", [rt] { return rt->scene() ? json(rt->scene()->name()) : json(nullptr); });
  ReportProbes::add("world.hash", [rt] { return json(WorldHash::text(WorldHash::of(rt->scene()))); });
}

RunReport::~RunReport() {
  for (const char* f : runFields) ReportProbes::remove(f);
}

const std::vector<std::string>& RunReport::standardFields() {
  static const std::vector<std::string> f = {
      "time", "frames", "physicsSteps", "fps", "seed", "cityseed", "scene", "world.hash",
      "player.position", "player.life", "player.protection", "player.driving", "player.car",
      "player.jump", "player.hanging", "player.climbing", "player.ledge",
      "objects.carsFull", "objects.carsLow", "objects.pedestriansFull", "objects.pedestriansLow",
      "objects.buses", "objects.enemies",
      "clock.hour", "clock.day", "clock.rain",
      "mission.state", "mission.message", "mission.time", "mission.checkpoint",
      "traffic.cars", "traffic.stuck", "traffic.light", "traffic.horns",
      "player.position", "player.life", "player.protection", "player.driving", "player.car", "player.attacks",
      "pedestrians.live", "pedestrians.dead", "pedestrians.fleeing", "pedestrians.fighting", "pedestrians.stuck",
      "pedestrians.offWalk", "pedestrians.nearest", "pedestrians.driving", "enemy.nearest",
      "mission.state", "mission.message",
      "radio.clip", "radio.volume", "world.lightsOn",
      // Registered later in a run (the main menu's, the city's panel, the autopilot's), so
      // a script may wait on them from the start.
      "version.button", "menu.panel", "settings", "locale", "autopilot.state", "autopilot.trips",
      "player.door", "player.lane", "player.laneToTarget", "player.carDamage", "player.carLamps",
      "mission.target", "mission.guide", "traffic.indicators", "traffic.offLane", "traffic.waits", "traffic.busPoints",
      "spawn.carsLow", "spawn.walkersLow", "spawn.handedOver", "spawn.retired", "spawn.fullCars", "spawn.liveObjects", "spawn.spawners",
      "radio.position", "radio.timeRadio", "world.polesDown", "world.propsMoved", "camera.fightView",
      "view.cars", "view.people", "view.carsFull", "view.peopleFull", "view.nearestCar", "world.wetness",
  };
  return f;
}

bool RunReport::knowsField(const std::string& path) {
  std::vector<std::string> all = standardFields();
  for (const std::string& f : ReportProbes::fields()) all.push_back(f);
  // rfind(x, 0) == 0 asks whether the text starts with x. The added dot limits matches to whole
  // parts: "player" fits "player.position", but "play" does not.
  for (const std::string& f : all)
    if (f == path || f.rfind(path + ".", 0) == 0 || path.rfind(f + ".", 0) == 0) return true;
  return false;
}

json RunReport::snapshot() const {
  json out = json::object();
  // Names already read, so that a standard field that is also registered is not probed again in
  // the second loop.
  std::set<std::string> done;
  for (const std::string& f : standardFields()) {
    putAt(out, f, ReportProbes::read(f));
    done.insert(f);
  }
  for (const std::string& f : ReportProbes::fields())
    if (!done.count(f)) putAt(out, f, ReportProbes::read(f));
  return out;
}

json RunReport::full() const {
  json out = snapshot();
  // Real time: it differs from run to run, unlike everything else here.
  out["frameTime"] = frameTimes_.empty() ? json{{"median", nullptr}, {"p99", nullptr}}
                                         : json{{"median", frameTimes_.median()}, {"p99", frameTimes_.p99()}};
  // The double braces make an object, since nlohmann reads a list of pairs that start with a
  // string as members.
  out["script"] = {{"error", scriptError_.empty() ? json(nullptr) : json(scriptError_)}};
  return out;
}

// Without a log no snapshot is taken, and the empty result reads the same as success.
std::string RunReport::sample() { return samples_ ? samples_->append(snapshot()) : ""; }

bool RunReport::write(const std::string& path, std::string& error) const {
  // Text from a script or the scene could be cut mid-character; it must never stop the report.
  std::string head = full().dump(2, ' ', false, json::error_handler_t::replace);
  // The object has members, so the indented dump ends in a newline and a brace; cutting those two
  // characters leaves it open for one more member.
  head.resize(head.size() - 2);  // "\n}": the samples close the object
  const SampleLog* samples = samples_.get();
  // A put that returns false ends the callback early with an empty text; only trouble in copying
  // the samples is returned as a reason.
  std::string why = AtomicFile::write(path, [&](const AtomicFile::Put& put) -> std::string {
    if (!put(head) || !put(",\n  \"samples\": [")) return "";
    // With no samples the brackets close at once, giving an empty list.
    if (samples && samples->count() > 0) {
      if (!put("\n    ")) return "";
      if (std::string lost = samples->copyTo(put, ",\n    "); !lost.empty()) return lost;
      if (!put("\n  ")) return "";
    }
    put("]\n}\n");
    return "";
  });
  if (why.empty()) return true;
  error = "cannot write the report to " + path + ": " + why;
  return false;
}

bool RunReport::writeProgress(const std::string& path, std::string& error) const {
  json out = full();
  // The key stays, so null marks a report of a run still going, where write() puts a list.
  out["samples"] = nullptr;
  std::string why = AtomicFile::write(path, out.dump(2, ' ', false, json::error_handler_t::replace) + "\n",
                                      AtomicFile::Flush::Skip);  // the next one comes soon; the last is flushed
  if (why.empty()) return true;
  error = "cannot write the report to " + path + ": " + why;
  return false;
}
