#pragma once
#include "core/SettingsStore.h"

// The keys the game keeps in its settings file and what each holds, so a value of the
// wrong kind is named when the file is read rather than silently ignored later.
const SettingsStore::Kinds& gameSettingKinds();
