#pragma once

// Registers the game's scenes: 0 the intro, 1 "Start" (the main menu), 2 the city.
void registerGameScenes();
