#pragma once

class Loading;
class Scene;
class SceneObject;
class GraphicSystem;

// The city's pause button and the in-game panel behind it (the settings, save, back to
// the game, main menu), run by a `GraphicSystem` on the main camera with its effects.
// `mapWidth` is how far the map's corner reaches in from the right edge, in canvas units:
// the panel keeps clear of it.
GraphicSystem& buildGamePanel(Scene& scene, SceneObject& mainCamera, SceneObject& hudCanvas, Loading& loading,
                              float mapWidth = 0.0f);
