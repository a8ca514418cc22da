/*
 * Filters web addresses before they reach a replaceable opener, and reads the user name from a
 * replaceable source. Both hooks live in function-local statics and may be empty: openUrl() then
 * returns false and userName() an empty string.
 */
#include "core/os/SystemShell.h"

#include <cctype>
#include <cstdio>

namespace {
SystemShell::Opener& opener() {
  static SystemShell::Opener o;
  return o;
}
std::function<std::string()>& nameSource() {
  static std::function<std::string()> s;
  return s;
}
// Searching backwards from position 0 can match only at index 0, so the rest of the string is not
// scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

bool SystemShell::isWebAddress(const std::string& url) {
  std::size_t hostStart = 0;
  if (startsWith(url, "https://"))
    hostStart = 8;
  else if (startsWith(url, "http://"))
    hostStart = 7;
  else
    return false;
  if (url.size() <= hostStart || url.size() > 2048) return false;
  const char host = url[hostStart];
  // The bracket admits IPv6 literals. The cast matters because isalnum is undefined for negative
  // char values.
  if (!std::isalnum(static_cast<unsigned char>(host)) && host != '[') return false;
  // Taken as unsigned, bytes from 0x80 up pass the control character test; as signed chars they
  // would be negative and refused.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
    switch (c) {
      case '"': case '\'': case '`': case '\\': case '<': case '>': case '|': case ';': case '$': case '{': case '}':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool SystemShell::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    std::fprintf(stderr, "boulevard: not opening \"%.200s\": only http and https addresses open in the browser\n",
                 url.c_str());
    return false;
  }
  if (!opener()) {
    std::fprintf(stderr, "boulevard: no browser to open %.200s\n", url.c_str());
    return false;
  }
  return opener()(url);
}

void SystemShell::setOpener(Opener o) { opener() = std::move(o); }
void SystemShell::resetOpener() { opener() = nullptr; }

std::string SystemShell::userName() { return nameSource() ? nameSource()() : std::string(); }
void SystemShell::setUserName(std::function<std::string()> source) { nameSource() = std::move(source); }
