#pragma once
#include <string>
#include <string_view>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Loading;
class UiDropdown;
class UiSlider;
class UiToggle;
struct SettingsWidgets;

// The main menu's settings panel: loads the settings into its widgets (storing the
// defaults on a first run), applies the language choice, and starts, saves and quits.
class Control : public Component {
 public:
  Ref<Loading> loading;
  Ref<UiSlider> Graphic;
  Ref<UiSlider> Sensibility;
  Ref<UiSlider> Music;
  Ref<UiToggle> Color;
  Ref<UiToggle> Bloom;
  Ref<UiToggle> Shine;
  Ref<UiToggle> Contrast;
  Ref<UiDropdown> DropCam;
  Ref<UiDropdown> DropLanguage;  // 0 automatic, k the locale at position k - 1

  void _Start();
  void save();
  void Quit();
  void GoLink(const std::string& url);

  void onStart() override;
  void onFrame() override;
  bool callOperation(std::string_view name) override;

 private:
  void Get();
  SettingsWidgets widgets() const;
};
