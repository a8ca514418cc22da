#pragma once

// Report fields that read the game's shared settings state in any scene: "settings" (the
// stored keys and values), "locale" (the selected language's position) and "menu.panel"
// (the in-game panel is open).
void registerMenuProbes();
