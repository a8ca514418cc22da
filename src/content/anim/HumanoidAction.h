#pragma once

// What a humanoid body is doing, as the rig shows it.
enum class HumanoidAction {
  Locomotion,   // idle, walk, run and sprint by the speed parameter
  Sprint,
  Punch,        // right hand
  PunchLeft,
  Kick,         // right foot
  KickLeft,
  Jump,
  Fall,
  Hang,
  Shimmy,
  Climb,
  Seated,       // sitting in a car
  GetIn,        // from standing to seated over the state
  GetOut,       // from seated to standing over the state
  HitReaction,
  FearRun,
  FightStance,
  Dead,         // limp; the ragdoll usually takes over
};
