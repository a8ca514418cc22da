/*
 * Passes an address to the system shell, directly or through the "Open" operation.
 */
#include "menus/OpenUrl.h"

#include "core/os/SystemShell.h"

void OpenUrl::Open(const std::string& value) { SystemShell::openUrl(value); }

bool OpenUrl::callOperation(std::string_view name) {
  if (name != "Open") return false;
  Open(address);
  return true;
}
