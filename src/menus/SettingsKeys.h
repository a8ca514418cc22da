#pragma once

class SettingsStore;
class UiDropdown;
class UiSlider;
class UiToggle;

// The settings both panels edit, by the names the store keeps them under.
namespace SettingsKeys {
inline constexpr const char* Graphic = "Graphic";
inline constexpr const char* Sensibility = "Sensibility";
inline constexpr const char* Color = "Color";
inline constexpr const char* Bloom = "Bloom";
inline constexpr const char* Shine = "Shine";
inline constexpr const char* Contrast = "Contrast";
inline constexpr const char* Camera = "Camera";
inline constexpr const char* Music = "Music";
inline constexpr const char* LocaleKey = "LocaleKey";
}  // namespace SettingsKeys

// What a first run plays with, before anything is stored: the main menu writes these,
// and every scene reads a missing key as its default here, so a city started straight
// in plays as the menu would have set it up.
namespace SettingsDefaults {
inline constexpr int Graphic = 1;
inline constexpr float Sensibility = 0.5f;
inline constexpr int Color = 1;
inline constexpr int Bloom = 0;
inline constexpr int Shine = 0;
inline constexpr int Contrast = 0;
inline constexpr int Camera = 1;  // "Far"
inline constexpr float Music = 1.0f;

// The stored value of a key, or its first-run default (0 for a key without one).
int storedInt(const SettingsStore& store, const char* key);
float storedFloat(const SettingsStore& store, const char* key);
}  // namespace SettingsDefaults

// The widgets of a settings panel and what both panels do with them alike.
struct SettingsWidgets {
  UiSlider* Graphic;
  UiSlider* Sensibility;
  UiSlider* Music;
  UiToggle* Color;
  UiToggle* Bloom;
  UiToggle* Shine;
  UiToggle* Contrast;
  UiDropdown* DropCam;

  // Stores every widget under its key (the quality level truncated, toggles as 1 or 0).
  void saveTo(SettingsStore& store) const;
  // Puts every stored value into its widget, the first-run default where none is stored.
  void loadFrom(const SettingsStore& store) const;
};
