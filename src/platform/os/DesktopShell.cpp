#include "platform/os/DesktopShell.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/os/SystemShell.h"

extern char** environ;

namespace {

// The program xdg-open is, found along PATH as the shell would; empty when there is none.
std::string findOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = (end > start ? dirs.substr(start, end - start) : std::string(".")) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// The opener runs on its own: a child starts it and ends at once, so the opener (and a
// browser it may keep in the foreground) is handed to init, which reaps it, and never
// lingers here as a zombie. Between fork and exec only system calls run: other threads
// (sound, network) may hold locks the child could otherwise wait on for ever.
bool openInBrowser(const std::string& url) {
  const std::string program = findOnPath("xdg-open");
  if (program.empty()) {
    std::fprintf(stderr, "boulevard: could not start xdg-open to open %.200s: it is not on PATH\n", url.c_str());
    return false;
  }
  std::string name = "xdg-open";
  char* argv[] = {name.data(), const_cast<char*>(url.c_str()), nullptr};
  const pid_t child = ::fork();
  if (child < 0) {
    std::fprintf(stderr, "boulevard: could not start xdg-open to open %.200s: %s\n", url.c_str(), std::strerror(errno));
    return false;
  }
  if (child == 0) {
    const pid_t opener = ::fork();
    if (opener == 0) {
      ::execve(program.c_str(), argv, environ);
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::fprintf(stderr, "boulevard: could not start xdg-open to open %.200s\n", url.c_str());
  return false;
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
