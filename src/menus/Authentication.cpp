#include "menus/Authentication.h"

#include "core/os/SystemShell.h"
#include "core/ui/UiText.h"

// The sign-in is local: the name is the account's, read once; a missing name leaves the
// label with the suffix alone.
void Authentication::onStart() { label_ = SystemShell::userName() + " :name"; }

void Authentication::onFrame() {
  if (status->text != label_) status->text = label_;
}
