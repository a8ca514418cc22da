/*
 * Turns the selected locale into an index from 0 to 3, fit for a four-entry text table.
 */
#include "missions/MissionLocale.h"

#include "core/ui/LocalizationService.h"

int missionLocalePosition() {
  const Locale* selected = LocalizationService::selectedLocale();
  const auto& locales = LocalizationService::availableLocales();
  int position = 0;
  // Entry 0 needs no test, as 0 is already the result without a match; a shorter list ends the
  // loop early.
  for (int i = 1; i <= 3 && i < static_cast<int>(locales.size()); ++i)
    if (selected && *selected == locales[static_cast<std::size_t>(i)]) position = i;
  return position;
}
