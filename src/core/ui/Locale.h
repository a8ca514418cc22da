#pragma once
#include <string>

// A language the game's texts come in.
struct Locale {
  std::string code;  // ISO 639-1: "en", "pt", "ru", "es"
  std::string name;  // in its own language, for the language menu

  bool operator==(const Locale& o) const { return code == o.code; }
};
