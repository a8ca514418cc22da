#pragma once

class Scene;

// Scene 0: the intro's notices, then the main menu by name.
void buildIntroScene(Scene& scene);
// Scene 1, "Start": the main menu with play, quit, links, the settings, the language,
// the update button and the signed-in name.
void buildMainMenuScene(Scene& scene);
