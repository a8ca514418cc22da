#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ui/Locale.h"

// The game's languages and the translated texts of its labels. The locales are always,
// in this order, 0 English, 1 Portuguese, 2 Russian, 3 Spanish. Initialisation finishes
// a couple of frames after it starts (the localisation system advances it once per
// frame); until then there is no selected locale and callers poll initialized().
class LocalizationService {
 public:
  static constexpr int localeCount = 4;
  using Texts = std::array<std::string, localeCount>;  // one per locale, in list order

  static void initialize();
  static bool initializing() { return pendingFrames_ > 0; }
  static bool initialized() { return initialized_; }
  // One frame of initialisation; the last one selects the system's language unless a
  // locale was chosen meanwhile.
  static void advance();

  static const std::vector<Locale>& availableLocales();
  // Null until initialised.
  static const Locale* selectedLocale();
  // Position of the selected locale in the list; 0 until initialised.
  static int selectedIndex() { return selected_ < 0 ? 0 : selected_; }
  // Ignored for an index outside the list.
  static void selectLocale(int index);
  static void selectLocale(const Locale& locale);

  // The locale a LANG / LC_ALL value such as "pt_BR.UTF-8" names; English when none fits.
  static int localeFromLanguageTag(std::string_view tag);
  // From LC_ALL, LC_MESSAGES, then LANG.
  static int systemLocale();

  // Translation tables. A key without a text in the selected locale falls back to
  // English, then to the key itself (so a missing entry shows where it is missing).
  static void addTexts(const std::string& key, const Texts& texts);
  static std::string text(std::string_view key);
  static std::string text(std::string_view key, int locale);
  static bool hasKey(std::string_view key) { return tables_.find(std::string(key)) != tables_.end(); }

  // Changes whenever the selected locale or the tables change; labels compare it.
  static unsigned version() { return version_; }
  // Back to not initialised, no selection, tables kept (tests).
  static void reset();

  static inline int framesToInitialize = 2;

 private:
  static inline int pendingFrames_ = 0;
  static inline bool initialized_ = false;
  static inline int selected_ = -1;
  static inline unsigned version_ = 1;
  static inline std::unordered_map<std::string, Texts> tables_;
};
