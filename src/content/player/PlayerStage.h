#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"

struct CityPlan;
class Player;
class Scene;
class SceneObject;

// What a playable scene needs around its player, made in one go.
struct PlayerStage {
  Ref<SceneObject> player;
  Ref<SceneObject> mainCamera;
  Ref<SceneObject> mapCamera;  // the pivot that follows the view; the lens is its child
};

// The player at `start` facing `yaw` degrees; the main camera carrying the input hub,
// the rig switcher, the car input, the shake source and the greyscale effect; the three
// on-foot rigs and the car rig; the touch HUD; and the map camera drawn into a corner.
PlayerStage buildPlayerStage(Scene& scene, const Vec3& start, float yaw);

// The heading that sends a player at the city's start point along its sidewalk, so a
// walk straight ahead stays clear of the buildings.
float cityStartYaw(const CityPlan& plan);
