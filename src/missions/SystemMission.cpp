#include "missions/SystemMission.h"

#include <cmath>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/math/Nearest.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "core/ui/UiText.h"
#include "missions/MissionLocale.h"
#include "missions/SystemArrow.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr Rgba White{1, 1, 1, 1};
constexpr Rgba Red{1, 0, 0, 1};
constexpr float RedFrom = 5.0f;         // s left when the clock turns red
constexpr float FailMessageTime = 3.0f;  // s
constexpr float CarLeadIn = 18.0f;       // m before a start point where a placed car stands
}  // namespace

// Indexed by missionLocalePosition, so the rows must keep the order of the locale list.
const std::array<SystemMission::Texts, 4> SystemMission::texts = {{
    {"you need a vehicle", "CONGRATULATIONS!!! \n Time ", "FAILED!!!"},
    {"Você precisa de um veículo", "PARABÉNS!!! \n Tempo ", "FRACASSOU!!!"},
    {"vam nuzhen avtomobil", "POZDRAVLYAYEM!!! \n Vremya ", "NEUDACHA!!!"},
    {"Necesitas un coche", "FELIZ CUMPLEAÑOS!!! \n Hora ", "FALLIDO!!!"},
}};

int SystemMission::IntLocalization() { return missionLocalePosition(); }

const char* SystemMission::outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Running: return "running";
    case Outcome::Passed: return "passed";
    case Outcome::Failed: return "failed";
    case Outcome::Idle: break;
  }
  // Reached by Idle through the break, and by a value outside the enum.
  return "idle";
}

// `value` can start a mission but not stop one: false leaves a running mission running, so
// checkpoints on the chain can use this for their messages. The alpha in `c` is ignored; `a` takes
// its place and doubles as the countdown in fadeMessage.
void SystemMission::MissionStart(float a, bool value, const std::string& tex, Rgba c, float add) {
  if (value) atv = true;
  time += add;
  text_->text = tex;
  cor_text_ = Rgba{c.r, c.g, c.b, a};
}

void SystemMission::onStart() { registerProbes(); }

void SystemMission::onDestroy() { removeProbes(); }

void SystemMission::onFrame() {
  trackPlayerSpeed();
  showClock();
  if (timeMissionSec > 59.0f) {
    timeMissionSec = 0.0f;
    timeMissionMin += 1.0f;
  }
  if (atv) runClock();
  if (!atv) showIdle();
  fadeMessage();
}

void SystemMission::showClock() {
  // Exactly 5 is already red. The fraction is cut, not rounded: 5.9 shows a white "5", and 0.4
  // shows "0" while the mission still runs.
  text_time->color = time > RedFrom ? White : Red;
  text_time->text = std::to_string(static_cast<long>(std::trunc(time)));
}

void SystemMission::runClock() {
  timeMissionSec += Time::deltaTime();
  // The countdown may end just below zero; the mission then fails on its next running frame, not
  // on the one that used up the time.
  if (time > 0.0f) {
    time -= Time::deltaTime();
  } else {
    MissionStart(FailMessageTime, false, texts[static_cast<std::size_t>(IntLocalization())].failed, Red, 0.0f);
    // With this cleared, onFrame goes on to showIdle in the same frame, which hides the clock that
    // the last line here shows.
    atv = false;
    outcome_ = Outcome::Failed;
  }
  textContage->setActive(true);
}

void SystemMission::showIdle() {
  textContage->setActive(false);
  // The object name decides: "PONTO" marks a start point, which is shown again, and any other
  // listed checkpoint is hidden. Renaming a start point would make its mission unreachable.
  for (const Ref<SceneObject>& p : pontos)
    if (p) p->setActive(p->name == "PONTO");
  // The elapsed time is reset here, not in MissionStart or noteStarted; a mission counts from zero
  // because idle frames come before it.
  timeMissionSec = 0.0f;
  timeMissionMin = 0.0f;
}

void SystemMission::fadeMessage() {
  text_->color = cor_text_;
  // One unit of alpha lasts one second, so a message given 3 counts down for three. It may stop
  // just below zero, which messageShowing treats as hidden.
  if (cor_text_.a > 0.0f) cor_text_.a -= Time::deltaTime();
}

// Keeps the order of `pontos`, but an index into the result counts start points alone, not all
// checkpoints.
std::vector<SceneObject*> SystemMission::startPoints() const {
  std::vector<SceneObject*> starts;
  for (const Ref<SceneObject>& p : pontos)
    if (p && p->name == "PONTO") starts.push_back(p.get());
  return starts;
}

// The parked car nearest the start is driven there by hand: it stands in the lane facing
// the start, and the player takes it through its door as a person would.
std::string SystemMission::placePlayerAtMission(int index) {
  const std::vector<SceneObject*> starts = startPoints();
  if (index < 0 || index >= static_cast<int>(starts.size()))
    return "placePlayerAtMission: \"index\" must be from 0 to " + std::to_string(starts.size()) + " - 1";
  SceneObject* cam = scene().mainCamera();
  InputManager* hub = cam ? cam->get<InputManager>() : nullptr;
  Player* player = hub && hub->_Player ? hub->_Player->get<Player>() : nullptr;
  if (!player) return "placePlayerAtMission: there is no player in this scene";
  if (player->driving) return "placePlayerAtMission: the player is already driving";
  const SceneObject& start = *starts[static_cast<std::size_t>(index)];
  Nearest<SystemDoor> nearest;
  // Distances run from each door to the start point; where the player stands plays no part.
  for (SystemDoor* d : scene().findObjectsOfType<SystemDoor>())
    if (d->scriptCar && !d->scriptCar->ATV && !d->scriptCar->IA && d->door)
      nearest.offer(d, Vec3::distance(d->object().position(), start.position()));
  SystemDoor* best = nearest.best;
  if (!best) return "placePlayerAtMission: no free car in this scene";
  SceneObject& car = best->scriptCar->object();
  // The car is set back along the start's own heading. The 18 m lie well beyond ponto::Reach, so
  // the mission begins when the player drives up, not on being placed.
  car.setPositionAndRotation(start.position() - start.forward() * CarLeadIn + Vec3{0, 0.3f, 0}, start.rotation());
  // Clears the motion the car had in its old place, so it does not carry over to the new one.
  if (RigidBody* body = car.get<RigidBody>()) {
    body->velocity = Vec3::zero();
    body->angularVelocity = Vec3::zero();
  }
  player->object().setPositionAndRotation(best->door->position(), best->door->rotation());
  best->Ok_door();
  // Set by hand because ponto::onActivate does this when a checkpoint becomes active, and this
  // start may have been active all along.
  SystemArrow::target = starts[static_cast<std::size_t>(index)];  // the guide shows the way in
  return "";
}

SceneObject* SystemMission::playerObject() const {
  return InputManager::player ? &InputManager::player->object() : nullptr;
}

void SystemMission::trackPlayerSpeed() {
  SceneObject* p = playerObject();
  // Leaving on a zero time step also keeps the divisor below above zero.
  if (!p || Time::deltaTime() <= 0.0f) return;
  // The player moves with the physics steps, so a frame without one moves nothing: the
  // speed is taken over the frames since the position last changed.
  const Vec3 at = p->position();
  // Time adds up over frames without movement: with frames of 0.01 s and a 0.2 m move on every
  // second one, the speed is 0.2 / 0.02 = 10 m/s.
  sinceMoved_ += Time::deltaTime();
  if (tracking_ && at == lastPlayerPosition_) return;
  if (tracking_) playerSpeed_ = Vec3::dot(at - lastPlayerPosition_, p->forward()) / sinceMoved_;
  lastPlayerPosition_ = at;
  sinceMoved_ = 0.0f;
  tracking_ = true;
}

// Where the guide arrow's checkpoint lies from the player: metres to the right and ahead
// of the player's heading (the car's, when seated), with the player's speed.
bool SystemMission::targetFromPlayer(nlohmann::json& into) const {
  SceneObject* p = playerObject();
  if (!p || !SystemArrow::target) return false;
  Vec3 to = SystemArrow::target->position() - p->position();
  to.y = 0.0f;
  ReportProbes::putText(into, "name", SystemArrow::target->name);
  ReportProbes::put(into, "distance", to.magnitude());
  ReportProbes::put(into, "right", Vec3::dot(to, p->right()));
  ReportProbes::put(into, "ahead", Vec3::dot(to, p->forward()));
  ReportProbes::put(into, "speed", playerSpeed_);
  return true;
}

void SystemMission::registerProbes() {
  probeOwner_ = this;
  const Ref<SystemMission> self(this);
  auto probe = [self](auto read) {
    return [self, read]() -> nlohmann::json { return self ? read(*self) : nlohmann::json(nullptr); };
  };
  // The state and the target are read every frame by the autopilot and the mission driver: in place.
  ReportProbes::addInPlace("mission.state", [self](nlohmann::json& into) {
    if (!self) return false;
    ReportProbes::putText(into, outcomeName(self->outcome_));
    return true;
  });
  ReportProbes::add("mission.message", probe([](SystemMission& m) {
    return m.messageShowing() ? nlohmann::json(m.text_->text) : nlohmann::json(nullptr);
  }));
  ReportProbes::add("mission.time", probe([](SystemMission& m) { return nlohmann::json(m.time); }));
  ReportProbes::add("mission.checkpoint", probe([](SystemMission& m) {
    return m.reached_ < 0 ? nlohmann::json(nullptr) : nlohmann::json(m.reached_);
  }));
  ReportProbes::addInPlace("mission.target", [self](nlohmann::json& into) { return self && self->targetFromPlayer(into); });
  DebugCommands::add("placePlayerAtMission", [self](const nlohmann::json& args) -> std::string {
    if (!self) return "placePlayerAtMission: there are no missions in this scene";
    DebugArgs a("placePlayerAtMission", args, {"index"});
    const int index = a.whole("index", 0, 1000);  // the missions themselves bound it below
    if (!a.ok()) return a.error();
    return self->placePlayerAtMission(index);
  });
}

// A reloaded scene's missions may register before the old ones go: only the owner removes.
void SystemMission::removeProbes() {
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  // Must list the same names as registerProbes; one left out would stay registered after this
  // component.
  for (const char* f : {"mission.state", "mission.message", "mission.time", "mission.checkpoint", "mission.target"})
    ReportProbes::remove(f);
  DebugCommands::remove("placePlayerAtMission");
}
