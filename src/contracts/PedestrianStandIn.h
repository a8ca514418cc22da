#pragma once

struct Quat;
class Scene;
class SceneObject;
struct Vec3;

// Set-up commands that need a pedestrian standing somewhere ask through this hook, which
// the pedestrians fill in: a free pedestrian stood still at a point facing a way, or
// null when none is free.
using StandPedestrian = SceneObject* (*)(Scene& scene, const Vec3& at, const Quat& facing);
inline StandPedestrian standPedestrian = nullptr;
