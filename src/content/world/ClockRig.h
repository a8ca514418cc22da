#pragma once

class Scene;
class TIME;

// The city's day-night rig: the clock turning the sun's pivot, the sun and moon lights
// under it, the star layer that turns with it, the sky material, the render environment
// (fog, ambient light), the hour label in the top middle of the screen, and the weather:
// the drifting cloud layer, the rain over the camera with its lightning overlay, and the
// thunder. Replaces whatever sky and fog the scene had.
TIME& buildClockRig(Scene& scene);
