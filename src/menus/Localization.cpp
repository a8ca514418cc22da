/*
 * Selects a language and stores the choice. A stored index at scene start and a button's operation
 * name both lead to the same coroutine, which waits for the localization service first.
 */
#include "menus/Localization.h"

#include "core/SettingsStore.h"
#include "core/ui/LocalizationService.h"
#include "menus/SettingsKeys.h"

void Localization::onStart() {
  SettingsStore& s = SettingsStore::global();
  if (s.hasKey(SettingsKeys::LocaleKey)) startTask(changeLocale(s.getInt(SettingsKeys::LocaleKey)));
}

void Localization::CHangeLocale(int localeID) {
  if (!active) startTask(changeLocale(localeID));
}

TimedTask Localization::changeLocale(int localeID) {
  // Set ahead of the wait, so CHangeLocale drops requests that arrive while the service is still
  // starting.
  active = true;
  while (!LocalizationService::initialized()) co_await nextFrame();
  LocalizationService::selectLocale(localeID);
  SettingsStore::global().setInt(SettingsKeys::LocaleKey, localeID);
}

bool Localization::callOperation(std::string_view name) {
  // Buttons name the language by its position: "CHangeLocale0" .. "CHangeLocale3".
  constexpr std::string_view prefix = "CHangeLocale";
  // Exactly one character may follow the prefix, so "CHangeLocale12" is refused like the bare
  // name.
  if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return false;
  const char digit = name.back();
  if (digit < '0' || digit > '3') return false;
  CHangeLocale(digit - '0');
  return true;
}
