/*
 * Polls the localization version each frame and rewrites the keyed entries when it differs.
 */
#include "content/menus/LocalizedOptions.h"

#include "core/scene/SceneObject.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDropdown.h"

void LocalizedOptions::onFrame() {
  if (seen_ != LocalizationService::version()) apply();
}

void LocalizedOptions::apply() {
  seen_ = LocalizationService::version();
  UiDropdown* drop = object().get<UiDropdown>();
  if (!drop) return;
  // Extra keys or entries are skipped, so a short key list translates just the leading entries.
  for (std::size_t i = 0; i < keys.size() && i < drop->options.size(); ++i)
    if (!keys[i].empty()) drop->options[i] = LocalizationService::text(keys[i]);
  drop->syncVisuals();
}
