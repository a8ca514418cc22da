#pragma once

// Puts the texts of the game's labels, in its four languages, into the localisation
// service's tables.
void registerUiTranslations();
