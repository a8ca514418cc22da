#include "platform/os/WebShell.h"

#include <emscripten.h>

#include <string>

#include "core/os/SystemShell.h"

namespace {

// The address is checked again as the browser reads it: a javascript: or data: address
// never opens, whatever it looked like as text.
EM_JS(int, boulevard_open_page, (const char* url), {
  let address;
  try {
    address = new URL(UTF8ToString(url));
  } catch (e) {
    return 0;
  }
  if (address.protocol !== 'http:' && address.protocol !== 'https:') return 0;
  window.open(address.href, '_blank', 'noopener,noreferrer');
  return 1;
});

bool openInBrowser(const std::string& url) { return boulevard_open_page(url.c_str()) != 0; }

}  // namespace

void installWebShell() {
  SystemShell::setOpener(openInBrowser);
  SystemShell::setUserName([] { return std::string(); });
}
