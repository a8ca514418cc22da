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
};
