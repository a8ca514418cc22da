#pragma once

class Scene;
class SceneObject;

// The on-foot touch controls as a designer lays them out: the stick bottom left, the
// action buttons bottom right, life and protection bars top left, the clock label top
// centre, a camera drag area over the right half. Returns the canvas's object.
SceneObject& buildSampleHud(Scene& scene);
