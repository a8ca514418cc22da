#pragma once

// The position of the selected language in the game's locale list (0 English,
// 1 Portuguese, 2 Russian, 3 Spanish): entries 1 to 3 are compared with the selection,
// the last match wins, and no match reads as English.
int missionLocalePosition();
