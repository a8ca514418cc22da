#pragma once
#include <functional>
#include <string>

// What the game asks of the operating system: opening a web page in the user's browser
// and the local user's name. Pages open only for http and https addresses; anything else
// is refused with one line on stderr. The opener is replaceable (tests record calls).
class SystemShell {
 public:
  using Opener = std::function<bool(const std::string& url)>;

  // True when `url` is an http(s) address a browser may be handed safely: a host, no
  // spaces, quotes, control characters or shell characters.
  static bool isWebAddress(const std::string& url);
  // Opens `url` in the browser when it is a web address; false (with a line) otherwise.
  static bool openUrl(const std::string& url);
  static void setOpener(Opener opener);
  static void resetOpener();

  static std::string userName();
  static void setUserName(std::function<std::string()> source);
};
