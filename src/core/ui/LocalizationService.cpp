/*
 * Holds the selected language as an index into a fixed list and looks up label texts by key in it.
 * initialize() only starts a frame countdown; advance() must then be called until it runs out,
 * which makes the service ready. The state is static and so shared by all callers, and a new
 * selection, added texts or a reset raise the version that labels compare.
 */
#include "core/ui/LocalizationService.h"

#include <cctype>
#include <cstdlib>

void LocalizationService::initialize() {
  // A repeated call neither restarts a running countdown nor undoes a finished one.
  if (initialized_ || pendingFrames_ > 0) return;
  // At least one frame, since advance() ignores a count of zero and would never finish.
  pendingFrames_ = framesToInitialize > 0 ? framesToInitialize : 1;
}

void LocalizationService::advance() {
  if (pendingFrames_ <= 0) return;
  if (--pendingFrames_ > 0) return;
  initialized_ = true;
  // Still -1 only if no locale was selected during the countdown.
  if (selected_ < 0) selected_ = systemLocale();
  ++version_;
}

const std::vector<Locale>& LocalizationService::availableLocales() {
  static const std::vector<Locale> locales = {
      {"en", "English"}, {"pt", "Português"}, {"ru", "Русский"}, {"es", "Español"}};
  return locales;
}

const Locale* LocalizationService::selectedLocale() {
  if (!initialized_ || selected_ < 0) return nullptr;
  return &availableLocales()[static_cast<std::size_t>(selected_)];
}

void LocalizationService::selectLocale(int index) {
  // Selecting the current locale again leaves the version alone, so labels are not refreshed for
  // nothing.
  if (index < 0 || index >= localeCount || index == selected_) return;
  selected_ = index;
  ++version_;
}

void LocalizationService::selectLocale(const Locale& locale) {
  const auto& all = availableLocales();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == locale) selectLocale(static_cast<int>(i));
}

int LocalizationService::localeFromLanguageTag(std::string_view tag) {
  std::string lang;
  // Stops at the first character that is not a letter: "pt_BR.UTF-8" yields "pt", index 1.
  for (char c : tag) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto& all = availableLocales();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].code == lang) return static_cast<int>(i);
  return 0;
}

int LocalizationService::systemLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // "C" and "POSIX" name no language; the next variable may.
    if (v && *v && std::string_view(v) != "C" && std::string_view(v) != "POSIX") return localeFromLanguageTag(v);
  }
  return 0;
}

void LocalizationService::addTexts(const std::string& key, const Texts& texts) {
  tables_[key] = texts;
  ++version_;
}

std::string LocalizationService::text(std::string_view key) { return text(key, selectedIndex()); }

std::string LocalizationService::text(std::string_view key, int locale) {
  auto it = tables_.find(std::string(key));
  if (it == tables_.end()) return std::string(key);
  // An empty text counts as missing, as does a locale index out of range; both go on to the
  // English entry.
  if (locale >= 0 && locale < localeCount && !it->second[static_cast<std::size_t>(locale)].empty())
    return it->second[static_cast<std::size_t>(locale)];
  return it->second[0].empty() ? std::string(key) : it->second[0];
}

void LocalizationService::reset() {
  pendingFrames_ = 0;
  initialized_ = false;
  selected_ = -1;
  ++version_;
}
