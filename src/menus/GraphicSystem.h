#pragma once
#include <string_view>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class BloomFilter;
class Blur;
class ColorCurves;
class ContrastEnhance;
class Loading;
class SceneObject;
class SunShafts;
class UiDropdown;
class UiSlider;
class UiToggle;
struct SettingsWidgets;

// The city's in-game panel: opens and closes over a blurred game, applies the graphics
// settings every frame, saves them, and leads back to the main menu.
class GraphicSystem : public Component {
 public:
  static inline bool Atv = false;  // the panel is open: the touch controls hide
  Ref<SceneObject> Painel;
  Ref<Blur> blur;
  Ref<ColorCurves> ColorDinamic;
  Ref<BloomFilter> BloomEffect;
  Ref<SunShafts> sunshine;
  Ref<ContrastEnhance> ContrastEffects;
  Ref<Loading> loading_;
  Ref<UiSlider> Graphic;
  Ref<UiSlider> Sensibility;
  Ref<UiSlider> Music;
  Ref<UiToggle> Color;
  Ref<UiToggle> Bloom;
  Ref<UiToggle> Shine;
  Ref<UiToggle> Contrast;
  Ref<UiDropdown> DropCam;

  void OnConfing();
  // Opens or closes the city's panel from outside the canvas (a phone's back gesture, like
  // Escape): taken by the next frame of a city, forgotten when none runs.
  static void togglePause() { pauseAsked_ = true; }
  void save();
  void Exit();
  void GoUpdate();

  void onStart() override;
  void onDestroy() override;
  void onFrame() override;
  bool callOperation(std::string_view name) override;

 private:
  static inline bool pauseAsked_ = false;
  SettingsWidgets widgets() const;
  void applyEffects();
  void showPanel();
};
