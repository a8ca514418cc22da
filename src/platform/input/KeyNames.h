#pragma once
#include <string>

// Whether the keyboard library knows a key by this name (any case), so a script can be
// checked before the run without the script reader touching the window layer.
bool isKnownKeyName(const std::string& name);
