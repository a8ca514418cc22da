/*
 * Closes 3% of the gap between the two fills each frame.
 */
#include "player/sleepBar.h"

#include "core/math/Mathf.h"
#include "core/ui/UiImage.h"

void sleepBar::onFrame() { red->fillAmount = Mathf::lerp(red->fillAmount, bar->fillAmount, 0.03f); }
