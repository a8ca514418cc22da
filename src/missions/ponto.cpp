/*
 * Runs one checkpoint of a mission chain. Each frame it measures the distance to the player and,
 * within Reach, picks one of three outcomes: on foot, finish, or passed by car. The clock, message
 * and result live in the shared SystemMission, while activating Next moves the chain and the guide
 * arrow on.
 */
#include "missions/ponto.h"

#include <cmath>
#include <cstdio>

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "missions/MissionLocale.h"
#include "missions/SystemArrow.h"
#include "missions/SystemMission.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "player/EffectPool.h"

namespace {
constexpr Rgba White{1, 1, 1, 1};
constexpr float StartClock = 10.0f;     // s a start point puts on the clock
constexpr float OnFootMessage = 2.0f;   // s
constexpr float FinishMessage = 7.0f;   // s
constexpr float StartMessage = 3.0f;    // s
constexpr float AddMessage = 1.5f;      // s
}  // namespace

int ponto::IntLocalization() { return missionLocalePosition(); }

std::string ponto::addText(float seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(seconds));
  std::string number = buffer;
  // The six decimals guarantee a point, so trimming zeros cannot eat into the whole part: 10 goes
  // from "10.000000" to "10." and ends as "+10", while 2.5 ends as "+2.5".
  number.erase(number.find_last_not_of('0') + 1);
  if (!number.empty() && number.back() == '.') number.pop_back();
  if (number == "-0") number = "0";
  return "+" + number;
}

void ponto::onActivate() { SystemArrow::target = &object(); }

void ponto::onDeactivate() { atv = false; }

void ponto::onFrame() {
  if (!Player) {
    findPlayer();
    return;
  }
  distance_ = Vec3::distance(object().position(), Player->position());
  if (distance_ >= Reach) return;
  if (!playerDriving())
    reachedOnFoot();
  else if (Out)
    reachedFinish();
  else
    reachedByCar();
}

bool ponto::findPlayer() {
  if (InputManager::player) Player = &InputManager::player->object();
  return static_cast<bool>(Player);
}

bool ponto::playerDriving() const {
  // The leading :: is needed because the member Player hides the class of that name here.
  const ::Player* p = Player->get<::Player>();
  return p && p->driving;
}

// Repeats every frame while the player stays in reach, so the message is renewed and begins to
// fade only once they leave.
void ponto::reachedOnFoot() {
  mission->MissionStart(OnFootMessage, false, SystemMission::texts[static_cast<std::size_t>(IntLocalization())].needVehicle,
                        White, 0.0f);
}

void ponto::reachedFinish() {
  SystemMission& m = *mission;
  const std::string elapsed = std::to_string(static_cast<long>(m.timeMissionMin)) + ":" +
                              std::to_string(static_cast<long>(m.timeMissionSec));
  m.MissionStart(FinishMessage, false,
                 std::string(SystemMission::texts[static_cast<std::size_t>(IntLocalization())].finishPrefix) + elapsed,
                 White, 0.0f);
  // Stopping the mission lets SystemMission's idle step zero the elapsed time and hide the listed
  // points not named "PONTO", so the finish does not hide itself.
  m.atv = false;
  m.notePassed();
}

void ponto::reachedByCar() {
  SystemMission& m = *mission;
  if (In) {
    // A start sets the clock outright, discarding what was left, while a later point adds to it: 4
    // s left and an add of 5 give 9.
    m.time = StartClock;
    m.MissionStart(StartMessage, true, SystemMission::startText, White, 0.0f);
    m.noteStarted();
  } else {
    m.MissionStart(AddMessage, false, addText(add), White, add);
    m.noteCheckpoint();
  }
  atv = true;
  if (Next) Next->setActive(true);
  spawnBump();
  // Were it left active, a car still in reach would count this point and gain its seconds again
  // next frame.
  object().setActive(false);
}

void ponto::spawnBump() {
  EffectPool::play(scene(), "bump", object().position(), object().rotation());
}
