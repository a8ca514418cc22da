/*
 * Copies a settings panel's widget values into the store, one key per widget; all eight pointers
 * must be set before the call.
 */
#include "menus/SettingsKeys.h"

#include "core/SettingsStore.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"

void SettingsWidgets::saveTo(SettingsStore& store) const {
  // The cast drops the fraction: 2.9 is stored as 2.
  store.setInt(SettingsKeys::Graphic, static_cast<int>(Graphic->value));
  store.setFloat(SettingsKeys::Sensibility, Sensibility->value);
  store.setInt(SettingsKeys::Color, Color->on ? 1 : 0);
  store.setInt(SettingsKeys::Bloom, Bloom->on ? 1 : 0);
  store.setInt(SettingsKeys::Shine, Shine->on ? 1 : 0);
  store.setInt(SettingsKeys::Contrast, Contrast->on ? 1 : 0);
  store.setInt(SettingsKeys::Camera, DropCam->value);
  store.setFloat(SettingsKeys::Music, Music->value);
}
