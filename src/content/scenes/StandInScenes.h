#pragma once
class Scene;

// Scenes 0 and 1 until the intro and the main menu are built.
void buildIntroStandIn(Scene& scene);
void buildMenuStandIn(Scene& scene);
