/*
 * Writes the translation of a key into the label beside it, skipping the work while key and
 * version are unchanged.
 */
#include "core/ui/LocalizedText.h"

#include "core/scene/SceneObject.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiText.h"

void LocalizedText::refresh() {
  if (!LocalizationService::initialized()) return;
  if (seenVersion_ == LocalizationService::version() && seenKey_ == key) return;
  UiText* label = object().get<UiText>();
  if (!label) return;
  label->text = LocalizationService::text(key);
  // Recorded only after a label was written, so a label added later still gets its text.
  seenVersion_ = LocalizationService::version();
  seenKey_ = key;
}
