/*
 * Moves settings between the store and the menu's widgets. Get() fills the widgets once at start,
 * and save() writes them back when the menu asks for it. The language is handled apart: onFrame()
 * applies the dropdown's current entry every frame, without waiting for a save. Its entry 0 means
 * automatic, so locale positions are one lower than entries.
 */
#include "menus/Control.h"

#include "core/Application.h"
#include "core/SettingsStore.h"
#include "core/os/SystemShell.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"
#include "menus/Loading.h"
#include "menus/SettingsKeys.h"

namespace {

void loadFloat(SettingsStore& s, const char* key, UiSlider& slider, float fallback) {
  if (s.hasKey(key)) {
    slider.setValue(s.getFloat(key));
  } else {
    slider.setValue(fallback);
    // The store gets the fallback as given, not as the slider may have limited it.
    s.setFloat(key, fallback);
  }
}

void loadInt(SettingsStore& s, const char* key, UiSlider& slider, int fallback) {
  if (s.hasKey(key)) {
    slider.setValue(static_cast<float>(s.getInt(key)));
  } else {
    slider.setValue(static_cast<float>(fallback));
    s.setInt(key, fallback);
  }
}

void loadToggle(SettingsStore& s, const char* key, UiToggle& toggle, int fallback) {
  // Storing the default first lets the next line serve both cases; zero and negative numbers read
  // as off.
  if (!s.hasKey(key)) s.setInt(key, fallback);
  toggle.setOn(s.getInt(key) > 0);
}

// The shift applies to the widget only and the store keeps the plain number: a stored locale 2
// with shift 1 selects entry 3.
void loadChoice(SettingsStore& s, const char* key, UiDropdown& drop, int fallback, int shift = 0) {
  if (s.hasKey(key)) {
    drop.setValue(s.getInt(key) + shift);
  } else {
    drop.setValue(fallback + shift);
    s.setInt(key, fallback);
  }
}

}  // namespace

SettingsWidgets Control::widgets() const {
  // The order must match SettingsWidgets: neighbouring sliders or toggles share a type, so a swap
  // would still compile. DropLanguage is not among them, so save() writes it itself.
  return {&*Graphic, &*Sensibility, &*Music, &*Color, &*Bloom, &*Shine, &*Contrast, &*DropCam};
}

void Control::onStart() { Get(); }

// Key by key: the stored value into its widget, or the main menu's default into both.
void Control::Get() {
  SettingsStore& s = SettingsStore::global();
  loadInt(s, SettingsKeys::Graphic, *Graphic, SettingsDefaults::Graphic);
  loadFloat(s, SettingsKeys::Sensibility, *Sensibility, SettingsDefaults::Sensibility);
  loadToggle(s, SettingsKeys::Color, *Color, SettingsDefaults::Color);
  loadToggle(s, SettingsKeys::Bloom, *Bloom, SettingsDefaults::Bloom);
  loadToggle(s, SettingsKeys::Shine, *Shine, SettingsDefaults::Shine);
  loadToggle(s, SettingsKeys::Contrast, *Contrast, SettingsDefaults::Contrast);
  loadChoice(s, SettingsKeys::Camera, *DropCam, SettingsDefaults::Camera);
  loadFloat(s, SettingsKeys::Music, *Music, SettingsDefaults::Music);
  // The automatic entry is stored as 0 and deleted again by the next frame.
  loadChoice(s, SettingsKeys::LocaleKey, *DropLanguage, 0, s.hasKey(SettingsKeys::LocaleKey) ? 1 : 0);
}

void Control::onFrame() {
  // Until the service is ready, neither the locale nor the stored key is touched.
  if (!LocalizationService::initialized()) return;
  if (DropLanguage->value != 0)
    LocalizationService::selectLocale(DropLanguage->value - 1);
  else if (SettingsStore::global().hasKey(SettingsKeys::LocaleKey))
    SettingsStore::global().deleteKey(SettingsKeys::LocaleKey);
}

void Control::_Start() { loading->LoadScene(2); }

void Control::save() {
  SettingsStore& s = SettingsStore::global();
  widgets().saveTo(s);
  // Entry 3 is stored as 2. Automatic is stored as -1, which onFrame() deletes while the dropdown
  // stays at 0.
  s.setInt(SettingsKeys::LocaleKey, DropLanguage->value - 1);
}

void Control::Quit() { Application::quit(); }

void Control::GoLink(const std::string& url) { SystemShell::openUrl(url); }

// False tells the caller that the name is unknown here. GoLink() needs an address, so it cannot be
// called by name.
bool Control::callOperation(std::string_view name) {
  if (name == "_Start")
    _Start();
  else if (name == "save")
    save();
  else if (name == "Quit")
    Quit();
  else
    return false;
  return true;
}
