/*
 * Carries the panel settings between the widgets and the store. saveTo and loadFrom must agree on
 * each key's type, whole number or float, and loading falls back on the defaults table when a key
 * is missing.
 */
#include "menus/SettingsKeys.h"

#include "core/SettingsStore.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"

#include <cstring>

namespace SettingsDefaults {

namespace {
// Keys are matched by their text, not by pointer. Whole-number defaults pass through float and
// come back exact, as 1 becomes 1.0 and then 1 again in storedInt.
float defaultOf(const char* key) {
  struct Entry {
    const char* key;
    float value;
  };
  // A new setting needs an entry here, or its first run reads 0.
  static constexpr Entry table[] = {
      {SettingsKeys::Graphic, Graphic}, {SettingsKeys::Sensibility, Sensibility}, {SettingsKeys::Color, Color},
      {SettingsKeys::Bloom, Bloom},     {SettingsKeys::Shine, Shine},             {SettingsKeys::Contrast, Contrast},
      {SettingsKeys::Camera, Camera},   {SettingsKeys::Music, Music},
  };
  for (const Entry& e : table)
    if (std::strcmp(e.key, key) == 0) return e.value;
  return 0.0f;
}
}  // namespace

int storedInt(const SettingsStore& store, const char* key) {
  return store.getInt(key, static_cast<int>(defaultOf(key)));
}

float storedFloat(const SettingsStore& store, const char* key) { return store.getFloat(key, defaultOf(key)); }

}  // namespace SettingsDefaults

// Widgets are dereferenced without a check, so all eight pointers must be set before saving or
// loading.
void SettingsWidgets::saveTo(SettingsStore& store) const {
  store.setInt(SettingsKeys::Graphic, static_cast<int>(Graphic->value));
  store.setFloat(SettingsKeys::Sensibility, Sensibility->value);
  store.setInt(SettingsKeys::Color, Color->on ? 1 : 0);
  store.setInt(SettingsKeys::Bloom, Bloom->on ? 1 : 0);
  store.setInt(SettingsKeys::Shine, Shine->on ? 1 : 0);
  store.setInt(SettingsKeys::Contrast, Contrast->on ? 1 : 0);
  store.setInt(SettingsKeys::Camera, DropCam->value);
  store.setFloat(SettingsKeys::Music, Music->value);
}

void SettingsWidgets::loadFrom(const SettingsStore& store) const {
  using namespace SettingsDefaults;
  // The fraction was dropped on saving, so a slider left at 2.7 comes back at 2.
  Graphic->setValue(static_cast<float>(storedInt(store, SettingsKeys::Graphic)));
  Sensibility->setValue(storedFloat(store, SettingsKeys::Sensibility));
  // Any positive number counts as on; zero and negatives are off.
  Color->setOn(storedInt(store, SettingsKeys::Color) > 0);
  Bloom->setOn(storedInt(store, SettingsKeys::Bloom) > 0);
  Shine->setOn(storedInt(store, SettingsKeys::Shine) > 0);
  Contrast->setOn(storedInt(store, SettingsKeys::Contrast) > 0);
  DropCam->setValue(storedInt(store, SettingsKeys::Camera));
  Music->setValue(storedFloat(store, SettingsKeys::Music));
}
