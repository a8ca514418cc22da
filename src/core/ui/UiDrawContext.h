#pragma once
#include "core/ui/UiDrawList.h"

class UiFont;

// What a canvas part needs to add itself to the frame's draw list.
struct UiDrawContext {
  UiDrawList& list;
  UiFont* font = nullptr;  // null when no font could be loaded: labels draw nothing
};
