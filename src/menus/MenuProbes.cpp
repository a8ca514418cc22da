/*
 * Hands ReportProbes functions that read the shared state when called, so the values are not
 * frozen at registration.
 */
#include "menus/MenuProbes.h"

#include "core/ReportProbes.h"
#include "core/SettingsStore.h"
#include "core/ui/LocalizationService.h"
#include "menus/SettingsKeys.h"

void registerMenuProbes() {
  ReportProbes::add("settings", [] {
    nlohmann::json out = nlohmann::json::object();
    SettingsStore& s = SettingsStore::global();
    // Keys not stored are left out, not reported as defaults. Sensibility and Music are read as
    // floats, the types saveTo writes; comparing pointers works because key is copied from these
    // same constants.
    for (const char* key : {SettingsKeys::Graphic, SettingsKeys::Sensibility, SettingsKeys::Color, SettingsKeys::Bloom,
                            SettingsKeys::Shine, SettingsKeys::Contrast, SettingsKeys::Camera, SettingsKeys::Music})
      if (s.hasKey(key)) out[key] = key == SettingsKeys::Sensibility || key == SettingsKeys::Music ? nlohmann::json(s.getFloat(key)) : nlohmann::json(s.getInt(key));
    if (s.hasKey(SettingsKeys::LocaleKey)) out[SettingsKeys::LocaleKey] = s.getInt(SettingsKeys::LocaleKey);
    return out;
  });
  ReportProbes::add("locale", [] {
    // Null marks a service not ready yet, since 0 would read as a real position.
    return LocalizationService::initialized() ? nlohmann::json(LocalizationService::selectedIndex()) : nlohmann::json(nullptr);
  });
  ReportProbes::add("menu.panel", [] { return nlohmann::json(false); });  // the city's panel answers while it runs
}
