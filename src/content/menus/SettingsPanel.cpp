/*
 * Builds the settings rows for both panels and returns pointers to their widgets; linking them is
 * left to the caller. Rows are numbered in creation order, which sets their place in the list.
 * Dropdowns start with translated text and carry a LocalizedOptions that refreshes it after a
 * language change.
 */
#include "content/menus/SettingsPanel.h"

#include <string>
#include <vector>

#include "content/menus/LocalizedOptions.h"
#include "content/menus/MenuWidgets.h"
#include "core/render/QualitySettings.h"
#include "core/scene/Scene.h"
#include "core/ui/LocalizationService.h"
#include "core/scene/SceneObject.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiRect.h"

namespace {

// Entry 0 is the automatic choice and the locales follow in the service's order, so locale index n
// sits at entry n + 1.
std::vector<std::string> languageChoices() {
  std::vector<std::string> out{LocalizationService::text("menu.automatic")};
  for (const Locale& l : LocalizationService::availableLocales()) out.push_back(l.name);
  return out;
}

std::vector<std::string> cameraChoices() {
  return {LocalizationService::text("menu.cameraNear"), LocalizationService::text("menu.cameraFar"),
          LocalizationService::text("menu.cameraClose")};
}

}  // namespace

SettingsPanel buildSettingsList(Scene& scene, SceneObject& parent, bool withLanguage) {
  using namespace MenuWidgets;
  SettingsPanel p;
  SceneObject& list = scene.create("SettingsList", &parent);
  list.add<UiRect>().stretch({0, 0}, {1, 1}, {0, 0});
  p.list = &list;
  int i = 0;
  // The slider's top value is the last preset's index, so six levels would give 0 to 5; the list
  // must not be empty.
  const float presets = static_cast<float>(QualitySettings::levels.size() - 1);
  p.Graphic = &slider(scene, row(scene, list, "GraphicRow", i++, "menu.quality"), "Graphic", 0, presets, true);
  p.Sensibility = &slider(scene, row(scene, list, "SensibilityRow", i++, "menu.sensitivity"), "Sensibility", 0.1f, 1.5f, false);
  p.Music = &slider(scene, row(scene, list, "MusicRow", i++, "menu.music"), "Music", 0, 1, false);
  p.Color = &toggle(scene, row(scene, list, "ColorRow", i++, "menu.colorCorrection"), "Color");
  p.Bloom = &toggle(scene, row(scene, list, "BloomRow", i++, "menu.bloom"), "Bloom");
  p.Shine = &toggle(scene, row(scene, list, "ShineRow", i++, "menu.sunShafts"), "Shine");
  p.Contrast = &toggle(scene, row(scene, list, "ContrastRow", i++, "menu.contrast"), "Contrast");
  p.DropCam = &dropdown(scene, row(scene, list, "CameraRow", i++, "menu.camera"), "DropCam", cameraChoices());
  // These keys must stay in the order of cameraChoices, since they are matched to entries by
  // index.
  p.DropCam->object().add<LocalizedOptions>().keys = {"menu.cameraNear", "menu.cameraFar", "menu.cameraClose"};
  if (withLanguage) {
    p.DropLanguage = &dropdown(scene, row(scene, list, "LanguageRow", i++, "menu.language"), "DropLanguage", languageChoices());
    // One key covers the automatic entry; the locale names after it have no key and stay as they
    // are.
    p.DropLanguage->object().add<LocalizedOptions>().keys = {"menu.automatic"};
  }
  return p;
}
