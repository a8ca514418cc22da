#pragma once

class Scene;
class TIME;

// The city's day-night rig: the clock turning the sun's pivot, the sun and moon lights
// under it, the star layer that turns with it, the sky material, the render environment
// (fog, ambient light) and the hour label in the top middle of the screen. Replaces
// whatever sky and fog the scene had.
TIME& buildClockRig(Scene& scene);
