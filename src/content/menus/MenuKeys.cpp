/*
 * Polls two keys each frame and forwards a press to `Control::_Start`.
 */
#include "content/menus/MenuKeys.h"

#include "core/input/Input.h"
#include "menus/Control.h"

void MenuKeys::onFrame() {
  if (Input::getKeyDown("return") || Input::getKeyDown("space")) control->_Start();
}
