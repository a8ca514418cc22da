/*
 * Gives SystemShell two functions, one that starts xdg-open for an address and one that finds the
 * user's name.
 */
#include "platform/os/DesktopShell.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/os/SystemShell.h"

extern char** environ;

namespace {

// The opener runs on its own; a second fork lets it outlive us without a zombie.
bool openInBrowser(const std::string& url) {
  // argv needs writable characters, which program.data() gives and a string literal would not.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // Zero means xdg-open was started, not that a page has opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "boulevard: could not start xdg-open to open %.200s\n", url.c_str());
    return false;
  }
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  return true;
}

std::string accountName() {
  // The account's entry wins over USER; with neither, the name is empty.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return "";
}

}  // namespace

void installDesktopShell() {
  SystemShell::setOpener(openInBrowser);
  SystemShell::setUserName(accountName);
}
