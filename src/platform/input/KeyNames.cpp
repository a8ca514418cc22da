/*
 * Answers key-name checks by asking SDL to translate the name.
 */
#include "platform/input/KeyNames.h"

#include <SDL_keyboard.h>

bool isKnownKeyName(const std::string& name) { return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }
