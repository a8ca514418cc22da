#pragma once

class Scene;
class SceneObject;
class UiDropdown;
class UiSlider;
class UiToggle;

// The settings list both panels show, one row a setting.
struct SettingsPanel {
  SceneObject* list = nullptr;
  UiSlider* Graphic = nullptr;
  UiSlider* Sensibility = nullptr;
  UiSlider* Music = nullptr;
  UiToggle* Color = nullptr;
  UiToggle* Bloom = nullptr;
  UiToggle* Shine = nullptr;
  UiToggle* Contrast = nullptr;
  UiDropdown* DropCam = nullptr;
  UiDropdown* DropLanguage = nullptr;  // the main menu's only
};

// The rows under `parent`, from its top; the language row only when asked.
SettingsPanel buildSettingsList(Scene& scene, SceneObject& parent, bool withLanguage);
