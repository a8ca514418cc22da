/*
 * Hands out one table of setting kinds, built on the first call and shared by reference by later
 * callers.
 */
#include "app/GameSettings.h"

const SettingsStore::Kinds& gameSettingKinds() {
  using K = SettingsStore::Kind;
  static const SettingsStore::Kinds kinds = {
      {"Graphic", K::Int},  {"Sensibility", K::Float}, {"Color", K::Int},  {"Bloom", K::Int},     {"Shine", K::Int},
      {"Contrast", K::Int}, {"Camera", K::Int},        {"Music", K::Float}, {"LocaleKey", K::Int},
  };
  return kinds;
}
