#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The lane point to steer at now for a driver who keeps to the streets, for tools: the
// "player.lane" report field follows the lanes from the car the player drives, turning at
// junctions by its own count (never the game's random draws), so a bot can cross the city
// from one district to another; "player.laneToTarget" takes at each junction the way that
// leads nearest the guide arrow's checkpoint, so a bot can reach a mission's start.
// Reading a field never moves a guide on, so a report taken more often is the same game.
class LaneGuide : public Component {
 public:
  float reach = 7.0f;   // m from the aimed lane point where the next one becomes the aim
  float lost = 45.0f;   // m from the aimed point where the guide looks for the nearest lane again
  std::vector<Ref<SceneObject>> points;  // the lane points (with a Waypoint)

  void onStart() override;
  void onDestroy() override;
  // The guides move on once a frame, whoever reads them and however often.
  void onLateFrame() override;

 private:
  struct Follow {
    Ref<SceneObject> aim;
    std::uint64_t turns = 0;
    bool toTarget = false;
  };
  void follow(Follow& f);
  bool report(const Follow& f, nlohmann::json& into) const;  // in place; false: none
  SceneObject* nearestAhead(const SceneObject& driver) const;
  void advance(Follow& f) const;

  Follow roam_, toTarget_;
  static inline LaneGuide* probeOwner_ = nullptr;
};
