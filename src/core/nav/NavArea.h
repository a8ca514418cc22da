#pragma once

// What a surface does to the navmesh: people walk on its upward faces, or it only
// blocks (a building: nothing under, on or inside it is walkable).
enum class NavArea { Walkable, Obstacle };
